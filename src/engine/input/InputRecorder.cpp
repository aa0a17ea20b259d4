/*
 * Writes a run as replay text: its start state, its input frames and its state hashes. The
 * constructor puts down the header and start state, then Next fetches a frame from the inner
 * source, appends its line and returns it unchanged, while WriteHash and WriteEnd add checkpoints
 * between frame lines. The first failure stays in error_ and stops the writing, though frames
 * still flow. WriteEnd sets ended_, which stops later lines in the same way.
 */
#include "engine/input/InputRecorder.h"

#include <charconv>
#include <type_traits>

#include "core/NumberText.h"

namespace hd {

namespace {

template <class T>
void AppendNumber(std::string& s, T v) {
    char buf[64];
    const char* end;
    if constexpr (std::is_floating_point_v<T>)
        end = ShortestText(buf, buf + sizeof buf, v).ptr;
    else
        end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    // std::to_chars writes no terminating zero, so the length comes from the end pointer.
    s.append(buf, static_cast<size_t>(end - buf));
}

void AppendFlag(std::string& s, bool b) {
    s.push_back(b ? '1' : '0');
}

}  // namespace

// "a b%" becomes ":a%20b%25". Bytes above 0x7f pass through, so UTF-8 text stays readable.
std::string EscapeReplayToken(std::string_view text) {
    std::string out = ":";
    for (char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative, pass the <= 0x20 test and
        // index the digit table below zero.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == '%' || c == 0x7f) {
            out.push_back('%');
            out.push_back("0123456789abcdef"[c >> 4]);
            out.push_back("0123456789abcdef"[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::string FormatHash(uint64_t hash) {
    std::string hex(16, '0');
    // The top four bits come first: i = 0 shifts by 60, i = 15 by 0. Leading zeros stay, as the
    // reader insists on 16 digits.
    for (int i = 0; i < 16; ++i)
        hex[static_cast<size_t>(i)] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
    return hex;
}

std::string FormatInputLine(const InputFrame& f, double delta) {
    std::string s;
    s.reserve(64);
    AppendNumber(s, delta);
    s.push_back(' ');
    AppendFlag(s, f.held);
    s.push_back(' ');
    AppendFlag(s, f.pressed);
    s.push_back(' ');
    AppendFlag(s, f.released);
    for (float v : {f.position.x, f.position.y, f.delta.x, f.delta.y}) {
        s.push_back(' ');
        AppendNumber(s, v);
    }
    s.push_back(' ');
    AppendNumber(s, f.touchCount);
    s.push_back(' ');
    AppendFlag(s, f.pauseRequest);
    if (f.nav != NavKey::None) {  // a menu key: an eleventh field, only when there is one
        s.push_back(' ');
        // The enum's number goes into the file, so reordering NavKey would change what existing
        // recordings mean.
        AppendNumber(s, static_cast<int>(f.nav));
    }
    return s;
}

InputRecorder::InputRecorder(InputSource& inner, const std::string& path, const RecordingInfo& info)
    : inner_(inner), path_(path), out_(path, std::ios::binary | std::ios::trunc), screen_(info.screen) {
    if (!out_) {
        error_ = "cannot create the recording " + path;
        return;
    }
    out_ << kInputFileMagic << ' ' << kInputFileVersion << '\n';
    if (!info.gameVersion.empty()) out_ << "game " << EscapeReplayToken(info.gameVersion) << '\n';
    if (info.contentHash) out_ << "content " << FormatHash(*info.contentHash) << '\n';
    if (info.seed) out_ << "seed " << *info.seed << '\n';
    if (info.scene) out_ << "scene " << *info.scene << '\n';
    if (info.prefs) {
        // The count lets the reader notice a missing line, and "prefs 0" tells an empty store from
        // one that was not recorded.
        out_ << "prefs " << info.prefs->size() << '\n';
        for (const auto& [key, v] : *info.prefs) {
            std::string line = "pref ";
            if (const int* i = std::get_if<int>(&v)) {
                line += "int " + EscapeReplayToken(key) + " ";
                AppendNumber(line, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                line += "float " + EscapeReplayToken(key) + " ";
                AppendNumber(line, *f);
            } else {
                line +=
                    "string " + EscapeReplayToken(key) + " " + EscapeReplayToken(std::get<std::string>(v));
            }
            out_ << line << '\n';
        }
    }
    if (!out_) error_ = "cannot write the recording " + path;
}

// Adds no end line: without a WriteEnd before this, the reader reports the file as cut short.
InputRecorder::~InputRecorder() {
    Flush();
}

InputFrame InputRecorder::Next(double realDelta) {
    InputFrame f = inner_.Next(realDelta);
    if (Ok() && !ended_) {
        if (screen_) {
            const Vec2 now = screen_();
            // written_ starts at 540x960, so a run that stays at that size gets no screen line.
            if (now != written_) {
                std::string line = "screen ";
                AppendNumber(line, now.x);
                line += ' ';
                AppendNumber(line, now.y);
                out_ << line << '\n';
                written_ = now;
            }
        }
        out_ << FormatInputLine(f, realDelta) << '\n';
        ++frames_;
        // A crash should lose at most a second of input.
        if (frames_ % 60 == 0) out_.flush();
        if (!out_) error_ = "cannot write the recording " + path_;
    }
    return f;
}

void InputRecorder::WriteHash(long long frame, uint64_t hash) {
    if (!Ok() || ended_) return;
    out_ << "hash " << frame << ' ' << FormatHash(hash) << '\n';
    if (!out_) error_ = "cannot write the recording " + path_;
}

// Takes the count from frames_, which the reader compares with the frame lines it found.
void InputRecorder::WriteEnd(uint64_t hash) {
    if (!Ok() || ended_) return;
    out_ << "end " << frames_ << ' ' << FormatHash(hash) << '\n';
    ended_ = true;
    Flush();
}

void InputRecorder::Flush() {
    if (!Ok()) return;
    out_.flush();
    if (!out_) error_ = "cannot write the recording " + path_;
}

}  // namespace hd
