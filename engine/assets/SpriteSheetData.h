#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/core/Math.h"

namespace engine {

class PlistValue;

// One named picture inside a sprite sheet. All values are in pixels of the
// sheet picture, as the sheet file gives them.
struct SpriteSheetFrame {
    std::string name;
    // Place (from the picture's top-left corner, y down) and upright size.
    Rect rect;
    // Stored turned 90 degrees clockwise: the frame then covers
    // rect.size.height x rect.size.width pixels of the sheet (see sheetArea).
    bool rotated = false;
    // Centre of the trimmed picture relative to the centre of the untrimmed
    // one, y up.
    Vec2 offset;
    // Size before transparent borders were trimmed away.
    Size originalSize;
    // Further names for the same picture.
    std::vector<std::string> aliases;

    // The pixels the frame covers in the sheet picture.
    Rect sheetArea() const {
        return rotated ? Rect{rect.origin.x, rect.origin.y, rect.size.height, rect.size.width}
                       : rect;
    }
};

struct SpriteSheetData {
    int format = 0;  // the sheet's metadata "format": 0 to 3
    // Asset path of the sheet picture: the metadata's texture name beside
    // the sheet file, else the sheet file's own name with ".png".
    std::string texturePath;
    // Picture size from the metadata; 0 x 0 when the sheet does not say.
    Size textureSize;
    std::vector<SpriteSheetFrame> frames;  // in file order
    // One line per frame that was left out, and per metadata entry that was
    // ignored, for the caller to log.
    std::vector<std::string> warnings;
};

// Reads a sprite-sheet plist: a top dict with a "frames" dict (name ->
// frame) and an optional "metadata" dict. `plistPath` is the sheet's asset
// path and only serves to place the picture. A frame whose entries are
// damaged, or that lies outside the picture, is skipped with a warning; the
// whole sheet is refused (nullopt, reason in *error) when the file is no
// plist, has no frames dict, names an unknown format or a picture path
// that leaves the asset folder.
std::optional<SpriteSheetData> parseSpriteSheet(const PlistValue& root, std::string_view plistPath,
                                                std::string* error = nullptr);
std::optional<SpriteSheetData> parseSpriteSheet(const Bytes& plist, std::string_view plistPath,
                                                std::string* error = nullptr);

// The geometry strings of sheet files, "{x,y}", "{w,h}" and "{{x,y},{w,h}}",
// with any spaces. Anything else (missing braces, extra text, numbers that
// are not finite) gives nullopt.
std::optional<Vec2> parsePointString(std::string_view text);
std::optional<Size> parseSizeString(std::string_view text);
std::optional<Rect> parseRectString(std::string_view text);

}  // namespace engine
