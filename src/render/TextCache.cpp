/*
 * Turns UTF-8 strings into white RGBA textures and keeps them in a map while they are in use. Get
 * looks up the text, size and alignment first; on a miss it has Font set the one shared face to
 * the wanted size, then renders, uploads and stores the result. Get stamps each entry it returns
 * with the current frame number. EndFrame, meant to run once per frame, frees entries by the age
 * of that stamp and then advances the number. The face is opened at the first miss, not in the
 * constructor.
 */
#include "render/TextCache.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>
#ifdef BLOCKRUN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "platform/Log.h"

namespace render {

namespace {
#ifdef __ANDROID__
// Packed into the APK's assets: SDL_RWFromFile reads a relative path from there.
constexpr const char* kFallbackFont = "fonts/wqy-microhei.ttc";
#else
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
#endif

// Tests a path by opening it, since a path from fontconfig need not lead to a file this process
// can read. Without fontconfig nothing calls it, hence the attribute.
[[maybe_unused]] bool Readable(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}
} // namespace

std::string TextCache::DefaultFontPath() {
#ifdef BLOCKRUN_FONTCONFIG
    std::string found;
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"))) {
            // Both substitutions have to run before FcFontMatch: they apply the configuration's
            // rules and fill in the properties the pattern leaves open.
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                FcChar8* file = nullptr;
                FcChar8* family = nullptr;
                // fontconfig always matches something; take it only if it is the family asked for.
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                    std::string(reinterpret_cast<const char*>(family)).find("WenQuanYi") != std::string::npos) {
                    // Copied into a string here, because `file` points into `match` and is gone
                    // once that is destroyed.
                    found = reinterpret_cast<const char*>(file);
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        FcConfigDestroy(config);
    }
    if (!found.empty() && Readable(found)) return found;
#endif
    return kFallbackFont;
}

// When TTF_Init fails, ttfStarted_ stays false: Font then opens no face, Get returns null, and the
// destructor skips TTF_Quit.
TextCache::TextCache(std::string fontPath) : fontPath_(fontPath.empty() ? DefaultFontPath() : std::move(fontPath)) {
    if (TTF_Init() == 0) {
        ttfStarted_ = true;
    } else {
        engine::Log::Error(std::string("SDL_ttf: ") + TTF_GetError());
    }
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
    // The face has to be closed before TTF_Quit shuts the library down.
    if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
    if (ttfStarted_) TTF_Quit();
}

// A failed opening is remembered in fontFailed_, so later calls return null without trying the
// file again. fontSize_ changes only after SDL_ttf has accepted the size, so it keeps describing
// the open face.
void* TextCache::Font(int pixelSize) {
    if (font_) {
        // The same glyphs as a face opened at this size: SDL_ttf sets the face's character
        // size and drops the glyphs it rendered at the size before.
        if (pixelSize != fontSize_) {
            if (TTF_SetFontSize(static_cast<TTF_Font*>(font_), pixelSize) != 0) {
                engine::Log::Error("cannot set the font " + fontPath_ + " to " + std::to_string(pixelSize) +
                                   " pixels: " + TTF_GetError());
                return nullptr;
            }
            fontSize_ = pixelSize;
        }
        return font_;
    }
    if (fontFailed_) return nullptr;
    // Through SDL_RWops, which read a file, or on Android an asset of the APK; the stream closes
    // with the font (or at once when it is no font).
    TTF_Font* font = nullptr;
    if (ttfStarted_) {
        if (SDL_RWops* stream = SDL_RWFromFile(fontPath_.c_str(), "rb"))
            font = TTF_OpenFontRW(stream, 1, pixelSize);
    }
    if (!font) {
        fontFailed_ = true;
        engine::Log::Error("cannot open the font " + fontPath_ + ": " + TTF_GetError());
        return nullptr;
    }
    font_ = font;
    fontSize_ = pixelSize;
    return font_;
}

// The pointer returned stays valid while other texts are added, because std::map does not move its
// nodes; it ends when EndFrame frees the entry or the cache is destroyed.
const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, TextLineAlign align) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    // Clamped before the key is made, so requests for 600 and 900 pixels share the entry for 512.
    pixelSize = std::min(pixelSize, 512);
    auto key = std::make_tuple(text, pixelSize, align);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    auto* font = static_cast<TTF_Font*>(Font(pixelSize));
    if (!font) return nullptr;
    // The alignment is state of the shared face and may be left from another text, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(font, align == TextLineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextLineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                   : TTF_WRAPPED_ALIGN_RIGHT);
    // Wrap length 0 breaks lines only at '\n'.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) {
        engine::Log::Error("cannot render the text \"" + text + "\": " + TTF_GetError());
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, which is the layout
    // glTexImage2D is told to read below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;

    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    e.lastUsed = frame_;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Surface rows can be padded, and GL wants their length in pixels: a pitch of 448 bytes gives
    // 112, even for a text 110 wide. It is reset after the upload because it would skew later
    // ones.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Only level 0 is uploaded, so the default minifying filter, which needs mipmaps, would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &entries_.emplace(std::move(key), e).first->second;
}

void TextCache::EndFrame(int keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With keepFrames at 90, an entry last used in frame 10 survives the end of frame 99 and
        // is freed at the end of frame 100.
        if (frame_ - it->second.lastUsed >= keepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

} // namespace render
