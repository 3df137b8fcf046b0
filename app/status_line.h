#pragma once
// The line under a device page's profile bar, for a file an operation could
// not read or write.
#include <QString>

class CHalvorinUSBDevice;

namespace q31::app {

// The text of a language key with the file named in its "%s"; the text is never a format.
QString TextNaming(const QString& textId, const QString& file);

// Shows the text of textId, naming file, on the page's status line.
void ShowFileFailure(CHalvorinUSBDevice& page, const QString& textId, const QString& file);
// Shows a text already made on the page's status line.
void ShowStatusText(CHalvorinUSBDevice& page, const QString& text);

}  // namespace q31::app
