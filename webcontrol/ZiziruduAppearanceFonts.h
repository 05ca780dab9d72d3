#pragma once

#include <QString>

// The faces that page texts and the script libraries name but a Linux desktop seldom has ("Helvetica",
// "Helvetica Neue", "Courier New"): each name is mapped to itself where it is installed, else to a face with the
// same metrics (Liberation, or its Croscore twin), so a page never falls back to the engine's serif face. The
// page texts keep the names they have.
namespace ZiziruduAppearanceFonts {

// "@font-face" rules for a page's own style element.
QString FaceRules();
// A document-creation script that adds the same faces to a page whose text is not ours (the preview).
QString FaceScript();

} // namespace ZiziruduAppearanceFonts
