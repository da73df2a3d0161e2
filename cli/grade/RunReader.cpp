/*
 * Reads the JSON outcome of a run from a stream of byte pieces, without ever holding the whole of
 * it. Texts of messages, variables and the result pass to the events piece by piece as they are
 * read, while the small facts are gathered in the report. One cursor moves forward over the
 * current piece and fetches the next when it runs out, so nothing can be read twice. Each reading
 * method gives false on malformed or cut-off input, and that false travels up to the caller of
 * ReadRun, by when some events may already have been sent.
 */
#include "cli/grade/RunReader.h"

#include <charconv>

namespace grade {
namespace {

constexpr size_t kSmallMost = 4096; // a name, a kind, a fault's text: at most this is kept
constexpr int kDeepest = 64;        // members nested past this are not an outcome

// Six bits go into each continuation byte, the rest into the first. For 0x416 the first byte is
// 0xC0 | 0x10 = 0xD0 and the second 0x80 | 0x16 = 0x96.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A reader of JSON over the source, for the members of an outcome; a text's pieces go to a
// sink as they are read, straight from the source's bytes where they need no unescaping.
class Reader {
public:
    Reader(ByteSource& in, RunEvents& events, RunReport& report)
        : in_(in), events_(events), report_(report) {}

    bool Outcome() {
        // Reads one object and stops at its closing brace; what follows is left unread. After a
        // comma a key must come, so a trailing comma is refused.
        if (!Take('{')) return false;
        if (TakeIf('}')) return true;
        do {
            std::string key;
            if (!Small(key) || !Take(':') || !Member(key)) return false;
        } while (TakeIf(','));
        return Take('}');
    }

private:
    using Sink = void (*)(Reader&, std::string_view);

    bool Member(const std::string& key) {
        // The members may come in any order, and an unknown one is read past, so a runner may add
        // members without breaking the reading. Where null is allowed, it leaves the report's
        // field as it was.
        if (key == "messages") return Items(RunItem::Message);
        if (key == "variables") return Items(RunItem::Variable);
        if (key == "result") {
            if (Null()) return true;
            report_.result = true;
            return Item(RunItem::Result);
        }
        if (key == "fault") return Null() || Fault();
        if (key == "interrupted") return Boolean(report_.interrupted);
        if (key == "interruptedBy") return Null() || Small(report_.interruptedBy);
        if (key == "steps") {
            double steps = 0;
            if (!Number(steps)) return false;
            // A negative count is taken as 0, since the field is unsigned.
            report_.steps = steps > 0 ? static_cast<uint64_t>(steps) : 0;
            return true;
        }
        if (key == "timeMs") return Number(report_.timeMs);
        return Skip(1);
    }

    bool Items(RunItem item) {
        if (!Take('[')) return false;
        if (TakeIf(']')) return true;
        do {
            if (!Item(item)) return false;
        } while (TakeIf(','));
        return Take(']');
    }

    // {"name": N, "kind": K, "text": T, "line": L}, each member optional; the text goes to the
    // events as it comes, the others are kept.
    bool Item(RunItem item) {
        if (!Take('{')) return false;
        std::string name, kind;
        double line = 0;
        bool begun = false;
        if (!TakeIf('}')) {
            do {
                std::string key;
                if (!Small(key) || !Take(':')) return false;
                bool read = true;
                // Begin needs the name and the kind before the first piece of text, so both must
                // stand before "text" in the object; read later, they no longer reach the events.
                // A second "text" is read past.
                if (key == "text" && !begun) {
                    events_.Begin(item, name, kind);
                    begun = true;
                    read = Text([](Reader& r, std::string_view piece) { r.events_.Text(piece); });
                } else if (key == "name") {
                    read = Small(name);
                } else if (key == "kind") {
                    read = Small(kind);
                } else if (key == "line") {
                    read = Number(line);
                } else {
                    read = Skip(2);
                }
                if (!read) return false;
            } while (TakeIf(','));
            if (!Take('}')) return false;
        }
        // An item without a text still gets its Begin, so that each item read to its end gives one
        // Begin and one End. The line goes with End because it may stand after the text; it is 0
        // when absent.
        if (!begun) events_.Begin(item, name, kind);
        events_.End(static_cast<int64_t>(line));
        return true;
    }

    bool Fault() {
        if (!Take('{')) return false;
        RunFaultInfo fault;
        if (!TakeIf('}')) {
            do {
                std::string key;
                if (!Small(key) || !Take(':')) return false;
                double number = 0;
                bool read = true;
                if (key == "text") {
                    read = Small(fault.text);
                } else if (key == "code" || key == "runtimeError" || key == "line") {
                    // In this do-while, continue goes to the test for a comma, so a null keeps the
                    // field's default and the reading goes on.
                    if (Null()) continue;
                    read = Number(number);
                    if (key == "line")
                        fault.line = static_cast<int64_t>(number);
                    else
                        (key == "code" ? fault.code : fault.runtimeError) =
                            static_cast<int>(number);
                } else {
                    read = Skip(2);
                }
                if (!read) return false;
            } while (TakeIf(','));
            if (!Take('}')) return false;
        }
        // Set only once the whole object has been read: a fault cut off midway leaves the report
        // without one.
        report_.fault = std::move(fault);
        return true;
    }

    // The next byte, blanks skipped; -1 at the end.
    int Peek() {
        // The byte is not taken, and at_ points at it on return, so callers may step over it with
        // a plain ++at_. Blanks may run across pieces, hence the outer loop.
        for (;;) {
            while (at_ < bytes_.size()) {
                const char ch = bytes_[at_];
                if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r')
                    return static_cast<unsigned char>(ch);
                ++at_;
            }
            if (!Fill()) return -1;
        }
    }
    bool Fill() {
        // The old piece is let go before the next is asked for: its bytes may be overwritten by
        // the source, so no view of them may be kept past this call. A true from Next must bring
        // at least one byte, as Raw and Current index the piece right after.
        at_ = 0;
        bytes_ = {};
        return in_.Next(bytes_);
    }
    // The next byte as it stands (inside a string); -1 at the end.
    int Raw() {
        if (at_ == bytes_.size() && !Fill()) return -1;
        return static_cast<unsigned char>(bytes_[at_++]);
    }
    bool Take(char ch) {
        if (Peek() != static_cast<unsigned char>(ch)) return false;
        ++at_;
        return true;
    }
    // The same as Take, under a name for places where the byte may be absent: a mismatch takes
    // nothing but blanks, so the caller can try something else.
    bool TakeIf(char ch) { return Take(ch); }
    bool Word(std::string_view word) {
        if (Peek() != static_cast<unsigned char>(word[0])) return false;
        // Raw and not Peek, so that blanks inside the word are refused; the word may still be
        // split between two pieces.
        for (char ch : word)
            if (Raw() != static_cast<unsigned char>(ch)) return false;
        return true;
    }
    bool Null() {
        if (Peek() != 'n') return false;
        return Word("null");
    }
    bool Boolean(bool& value) {
        // Whatever does not begin with t must be the word false, so a number or a null here fails.
        if (Peek() == 't') return (value = true, Word("true"));
        return (value = false, Word("false"));
    }
    bool Number(double& value) {
        // A null counts as read and leaves the value untouched, so the caller's initial value
        // stands.
        if (Null()) return true;
        std::string text;
        // The digits are copied out because a number may be split between pieces, and from_chars
        // needs them together. Current is used after the first byte so that a blank ends the
        // number. At most 64 bytes are gathered; what remains of a longer one then fails as a
        // missing comma or bracket.
        for (int ch = Peek(); ch >= 0 && text.size() < 64; ch = Current()) {
            if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' ||
                  ch == 'E'))
                break;
            text += static_cast<char>(ch);
            ++at_;
        }
        if (text.empty()) return false;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be one number: "1-2" stops at the minus and is refused, and so is
        // 1e999, which is out of a double's range.
        return error == std::errc() && end == text.data() + text.size();
    }
    // The byte under the cursor, not taken; -1 at the end.
    int Current() {
        if (at_ == bytes_.size() && !Fill()) return -1;
        return static_cast<unsigned char>(bytes_[at_]);
    }

    // A string, its first kSmallMost bytes kept.
    bool Small(std::string& out) {
        out.clear();
        // The sink is a plain function pointer and can capture nothing, so the target is handed to
        // it through this member. The string is read to its closing quote even when no more of it
        // is kept.
        small_ = &out;
        return Text([](Reader& r, std::string_view piece) {
            const size_t room = kSmallMost - std::min(kSmallMost, r.small_->size());
            r.small_->append(piece.substr(0, room));
        });
    }

    // A string, unescaped, to `sink` piece by piece.
    bool Text(Sink sink) {
        if (!Take('"')) return false;
        for (;;) {
            // A string that the input ends inside is refused, though its earlier pieces have
            // already gone to the sink.
            if (at_ == bytes_.size() && !Fill()) return false;
            const size_t start = at_;
            while (at_ < bytes_.size()) {
                const auto ch = static_cast<unsigned char>(bytes_[at_]);
                if (ch == '"' || ch == '\\' || ch < 0x20) break;
                ++at_;
            }
            // Passed on before the next Fill, which would invalidate the view. The sink must use
            // or copy the piece at once. For ab\ncd with an escaped line feed it gets ab, then the
            // line feed, then cd.
            if (at_ > start) sink(*this, bytes_.substr(start, at_ - start));
            // The piece ended inside the string, not at a quote or an escape, so the next one is
            // fetched.
            if (at_ == bytes_.size()) continue;
            const char ch = bytes_[at_++];
            if (ch == '"') return true;
            if (ch != '\\') return false; // a control character: not JSON
            std::string unescaped;
            if (!Escape(unescaped)) return false;
            sink(*this, unescaped);
        }
    }

    bool Escape(std::string& out) {
        const int ch = Raw();
        switch (ch) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        char32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) { // a pair of surrogates
            char32_t low = 0;
            if (Raw() != '\\' || Raw() != 'u' || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits. For D83D and DE00: 0x3D << 10 is 0xF400, the low half
            // adds 0x200, and with 0x10000 this makes 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            // A low half without a high one before it is no character, and UTF-8 has no form for
            // it.
            return false;
        }
        AppendUtf8(out, code);
        return true;
    }
    bool Hex4(char32_t& code) {
        // Code must come in as 0, since each digit is added to what is there: 0, 4, 1, 6 gives
        // 0x416. The end of the input gives -1 from Raw, which is no digit either.
        for (int i = 0; i < 4; ++i) {
            const int ch = Raw();
            int digit = -1;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            if (digit < 0) return false;
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    // Any value, read past.
    bool Skip(int depth) {
        // Skip calls itself for each level, so this bound keeps deeply nested input from using up
        // the stack. Started at 1, it passes 64 empty arrays one inside another and refuses 65.
        if (depth > kDeepest) return false;
        const int ch = Peek();
        if (ch == '"') return Text([](Reader&, std::string_view) {});
        if (ch == '{' || ch == '[') {
            const char close = ch == '{' ? '}' : ']';
            ++at_;
            if (TakeIf(close)) return true;
            do {
                if (ch == '{') {
                    std::string key;
                    if (!Small(key) || !Take(':')) return false;
                }
                if (!Skip(depth + 1)) return false;
            } while (TakeIf(','));
            return Take(close);
        }
        if (ch == 't' || ch == 'f') {
            bool value = false;
            return Boolean(value);
        }
        // What is left is a number or a null, which Number takes as well; anything else, the end
        // of the input included, gives false.
        double number = 0;
        return Number(number);
    }

    ByteSource& in_;
    RunEvents& events_;
    RunReport& report_;
    std::string_view bytes_;
    size_t at_ = 0;
    std::string* small_ = nullptr;
};

} // namespace

bool ReadRun(ByteSource& in, RunEvents& events, RunReport& report) {
    Reader reader(in, events, report);
    return reader.Outcome();
}

} // namespace grade
