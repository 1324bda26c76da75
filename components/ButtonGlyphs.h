#pragma once
// The pictures of the family's standard buttons, drawn at run time so that
// they follow the screen's pixel ratio and ship without image files.

#include <QIcon>
#include <QSize>

namespace ButtonGlyphs {

inline constexpr QSize kGlyphSize{16, 16};
inline constexpr QSize kApplyGlyphSize{21, 18};

QIcon ok();
QIcon cancel();
QIcon help();
QIcon apply(); // has its own picture for the disabled state
QIcon previous();
QIcon next();

} // namespace ButtonGlyphs
