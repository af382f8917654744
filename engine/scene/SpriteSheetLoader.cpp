// Loading sprite sheets into the frame cache.
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteSheetData.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    // The first outcome is remembered, failures included, so a missing or damaged sheet is neither
    // read nor logged again until clear().
    if (auto it = sheets_.find(plistPath); it != sheets_.end()) return it->second;
    auto report = [&](const std::string& why) {
        if (log_) log_->debug("engine: sprite sheet " + why + ": \"" + plistPath + "\"");
    };
    std::optional<Bytes> bytes = source_ ? source_->read(plistPath) : std::nullopt;
    if (!bytes) {
        report("not found");
        sheets_[plistPath] = false;
        return false;
    }
    std::string error;
    std::optional<SpriteSheetData> sheet = parseSpriteSheet(*bytes, plistPath, &error);
    if (!sheet) {
        report("is damaged (" + error + ")");
        sheets_[plistPath] = false;
        return false;
    }
    // Skipped entries do not fail the sheet; its other frames still load.
    for (const std::string& w : sheet->warnings) report("entry skipped (" + w + ")");
    Ref<Texture> texture = textures_->get(sheet->texturePath);
    for (const SpriteSheetFrame& f : sheet->frames) {
        // Without a valid texture there is no size to compare with, so the frames are registered
        // unchecked. In a picture 128 wide, a frame ending at 128 is kept and one ending at 130 is
        // skipped.
        if (texture->valid() && (f.sheetArea().maxX() > static_cast<float>(texture->width()) ||
                                 f.sheetArea().maxY() > static_cast<float>(texture->height()))) {
            report("frame outside its picture skipped (" + f.name + ")");
            continue;
        }
        // This reference keeps the frame alive while it is added. The main name goes in before the
        // aliases because the first name added becomes the frame's own.
        Ref<SpriteFrame> frame(
            new SpriteFrame(texture.get(), f.rect, f.rotated, f.offset, f.originalSize));
        addSpriteFrame(frame.get(), f.name);
        for (const std::string& alias : f.aliases) addSpriteFrame(frame.get(), alias);
    }
    sheets_[plistPath] = true;
    return true;
}

}  // namespace engine
