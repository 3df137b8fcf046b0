#pragma once
// How a screen reader sees a key or light button of a device drawing: a button
// that can be pressed, named by its key and function when the page has given
// it that name ("Q, Macro ZZ"), else, for a light, by its number and the
// colour it shows now ("LED 3, red"). The colour is named when asked for, so
// the live preview sends no name changes.
#include <QString>

namespace q31::controls {

// The name of a colour (red | blue << 8 | green << 16) at a level (0-255) in
// the current language: "off" when dark, else the nearest of twelve hues or
// white.
QString ColourName(unsigned colour, int level);

// Makes the accessibility bridge use that view for every key button; once per process.
void ExposeKeyButtons();

}  // namespace q31::controls
