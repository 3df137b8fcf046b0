#pragma once
// How assistive technology sees a slider: its value can be read and set, and
// a value set that way counts as the user's, so it reaches the device like a
// key press on the slider does (Qt's own view sets it as the program would).
namespace q31::ui {

// Makes the accessibility bridge use that view for every slider; once per process.
void ExposeSliders();

}  // namespace q31::ui
