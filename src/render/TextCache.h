#pragma once
// Text as textures: UTF-8 strings rendered through SDL2_ttf in white (the draw tints them) and
// kept per (text, pixel size, horizontal alignment) while they are in use. Entries not drawn for
// a while are freed, so a score that changes every frame does not pile up textures. One font
// face serves every pixel size, set to the size of each text as it is rendered: a face of the
// CJK font holds some 450 KiB, which a face per size would hold again for every size the UI
// ever asks for.
// Needs a current GL context for Get and the destructor.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "render/TextLayout.h"

namespace render {

class TextCache {
public:
    /// One rendered text: a GL texture of width x height pixels, top row first.
    struct Entry {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
    };

    /// Opens fonts from `fontPath`, a file or an Android asset (empty: DefaultFontPath()).
    explicit TextCache(std::string fontPath = {});
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The font with Latin and Chinese glyphs: on the Linux desktop fontconfig's match for
    /// WenQuanYi Micro Hei when it resolves to a readable file, otherwise the Debian path of
    /// fonts-wqy-microhei; on Android the APK asset fonts/wqy-microhei.ttc.
    static std::string DefaultFontPath();

    /// The texture of `text` at `pixelSize`; null for empty text or when the font or the text
    /// cannot be rendered (logged once per cause).
    const Entry* Get(const std::string& text, int pixelSize, TextLineAlign align);
    /// Ends a frame: frees entries not used in the last `keepFrames` frames.
    void EndFrame(int keepFrames = 90);
    /// Entries held now.
    std::size_t size() const { return entries_.size(); }
    /// Font faces open now: one once a text has been rendered, whatever its size.
    std::size_t fontsOpen() const { return font_ ? 1 : 0; }
    /// The font file in use.
    const std::string& fontPath() const { return fontPath_; }

private:
    /// The face set to `pixelSize`, opened on first use; null when the font cannot be opened.
    void* Font(int pixelSize); // TTF_Font*

    std::string fontPath_;
    bool ttfStarted_ = false;
    bool fontFailed_ = false;
    void* font_ = nullptr; // TTF_Font*
    int fontSize_ = 0;     // the size font_ is set to
    std::map<std::tuple<std::string, int, TextLineAlign>, Entry> entries_;
    std::int64_t frame_ = 0;
};

} // namespace render
