#pragma once

namespace qz {

// Layouts and forms name the fonts of the office's old desktop (宋体, 黑体 …).
// Maps each of those names onto an installed CJK face so that Chinese text is
// drawn with Chinese glyph forms instead of a Latin fallback.
void installFontSubstitutions();

} // namespace qz
