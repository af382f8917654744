/*
 * Passes audio requests to a JavaScript object through EM_JS functions, which turn C strings into
 * JavaScript strings and 0 or 1 into booleans. Sound ids are numbered on this side and handed over
 * with the play request, so a later stop can name the same sound. No call returns a value from
 * JavaScript, so the music state is a flag kept here.
 */
#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <string>

// The JavaScript side lives in bridge.js (Module.glintwick.audio).
EM_JS(void, web_audio_init, (const char* root),
      { Module.glintwick.audio.init(UTF8ToString(root)); });
EM_JS(void, web_audio_play, (unsigned id, const char* path, int loop),
      { Module.glintwick.audio.play(id, UTF8ToString(path), !!loop); });
EM_JS(void, web_audio_stop, (unsigned id), { Module.glintwick.audio.stop(id); });
EM_JS(void, web_audio_stop_all, (), { Module.glintwick.audio.stopAll(); });
EM_JS(void, web_audio_music, (const char* path, int loop),
      { Module.glintwick.audio.music(UTF8ToString(path), !!loop); });
EM_JS(void, web_audio_stop_music, (int release), { Module.glintwick.audio.stopMusic(!!release); });
EM_JS(void, web_audio_suspend, (int suspended),
      { Module.glintwick.audio.setSuspended(!!suspended); });

namespace web {

WebAudio::WebAudio(const char* root) {
    web_audio_init(root);
}

engine::AudioEngine::SoundId WebAudio::playEffect(std::string_view path, bool loop) {
    // Incremented before use, so the first id is one past kNoSound.
    const SoundId id = ++next_;
    // A string_view may lack a terminating null; the temporary string adds one and lives until the
    // call returns.
    web_audio_play(id, std::string(path).c_str(), loop ? 1 : 0);
    return id;
}

void WebAudio::stopEffect(SoundId id) {
    if (id != kNoSound) web_audio_stop(id);
}

void WebAudio::stopAllEffects() {
    web_audio_stop_all();
}

void WebAudio::playBackgroundMusic(std::string_view path, bool loop) {
    musicPlaying_ = true;
    web_audio_music(std::string(path).c_str(), loop ? 1 : 0);
}

void WebAudio::stopBackgroundMusic(bool releaseData) {
    musicPlaying_ = false;
    web_audio_stop_music(releaseData ? 1 : 0);
}

void WebAudio::suspend() {
    web_audio_suspend(1);
}

void WebAudio::resume() {
    web_audio_suspend(0);
}

}  // namespace web
