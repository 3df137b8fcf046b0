#pragma once
// What a typed red, green or blue text stands for. There are two readers on
// purpose: the lighting editor's and the colour dialog's edits follow
// different rules ("12a" is 12 in the editor and 0 in the dialog), and users
// of either know theirs. Both land in 0..255.
#include <QString>

namespace q31::lighting {

// The lighting editor's rule: a decimal number with leading blanks and a sign
// allowed, read up to the first other character. A negative number gives 0, a
// number too large for a colour (however many digits) 255, no digits at all 0.
int ColourComponentOfText(const QString& text);

// The colour dialog's rule: the whole text, blanks around it allowed, must be
// a decimal number. A number above 255, however many digits it has, gives 255;
// a negative number, an empty text or anything that is not a number gives 0.
int ChannelValueOfText(const QString& text);

}  // namespace q31::lighting
