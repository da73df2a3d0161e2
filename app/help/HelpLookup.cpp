#include "app/help/HelpLookup.h"

#include <optional>

#include "interpreter/Scan.h"
#include "rtl/CodePage.h"

namespace app::help {
namespace {

using ruscript::ErrorCode;
using ruscript::TokenCode;

// One thing the lexer reads, at [Start, End) of the text (0-based), or a lexical fault there.
struct Piece {
    TokenCode Token = TokenCode::tkEnd;
    size_t Start = 0, End = 0;
    std::optional<ErrorCode> Fault;
};

// The pieces of a text in order, as the editor colours them: after an unexpected character
// the scan goes on behind it, after an open string at the end of its line.
class PieceReader {
public:
    explicit PieceReader(std::string_view text) : text_(text) {}

    std::optional<Piece> Next() {
        if (pos_ > text_.size()) return std::nullopt;
        const ruscript::Scan scan = ruscript::ScanAt(text_, static_cast<int32_t>(pos_));
        if (scan.Token == TokenCode::tkEnd && !scan.Fault) return std::nullopt;
        Piece piece{scan.Token, static_cast<size_t>(scan.Start - 1),
                    static_cast<size_t>(scan.End - 1), scan.Fault};
        if (scan.Fault == ErrorCode::UnexpectedChar) {
            piece.End = piece.Start + 1;
            pos_ = static_cast<size_t>(scan.Start) + 1;
        } else if (scan.Fault == ErrorCode::UnterminatedString) {
            piece.End = static_cast<size_t>(scan.FaultPos - 1);
            pos_ = static_cast<size_t>(scan.FaultPos);
        } else if (scan.Fault) { // a brace comment open to the end of the text
            piece.End = text_.size();
            pos_ = text_.size() + 1;
        } else {
            pos_ = static_cast<size_t>(scan.End);
        }
        return piece;
    }

private:
    std::string_view text_;
    size_t pos_ = 1; // 1-based, as the lexer counts
};

// Whether `piece` is part of a word that the lexer cuts after a keyword: a keyword with a
// letter right after it, or the letters right after a keyword.
bool InGluedWord(std::string_view text, const Piece& piece, const std::optional<Piece>& before,
                 const std::optional<Piece>& after) {
    auto letterAt = [&](size_t at) { return at < text.size() && ruscript::IsLetter(text[at]); };
    const bool afterKeyword = before && ruscript::IsWordKeyword(before->Token) &&
                              before->End == piece.Start && letterAt(piece.Start);
    const bool beforeLetters = ruscript::IsWordKeyword(piece.Token) && after &&
                               after->Start == piece.End && letterAt(after->Start);
    return afterKeyword || beforeLetters;
}

std::string AnchorOfKey(const Document& doc, std::string_view key) {
    const Entry* entry = doc.ForKey(key);
    return entry ? entry->Anchor : std::string();
}

// The letter and the number, appended in turn: "E" + std::to_string(...) inserts at the front,
// which GCC 12 at -O2 takes for an overlapping copy (-Wrestrict).
std::string NumberedAnchor(char letter, int number) {
    std::string anchor(1, letter);
    anchor += std::to_string(number);
    return anchor;
}

} // namespace

std::string FaultAnchor(ErrorCode code) {
    return NumberedAnchor('E', static_cast<int>(code));
}

std::string FaultAnchor(rtl::RtlError error) {
    return NumberedAnchor('R', static_cast<int>(error));
}

std::string WarningAnchor(ruscript::WarningKind kind) {
    switch (kind) {
    case ruscript::WarningKind::SplitName: return std::string(kPrefixAnchor);
    case ruscript::WarningKind::SecondEquals: return "double-eq";
    case ruscript::WarningKind::UnchangingLoop: return "endless";
    case ruscript::WarningKind::StringWithNumber: return "mixing";
    }
    return "traps";
}

std::string AnchorAt(const Document& doc, std::string_view text, size_t index) {
    PieceReader reader(text);
    std::optional<Piece> before, current, after;
    while (std::optional<Piece> piece = reader.Next()) {
        if (piece->Start > index) {
            after = piece;
            break;
        }
        before = current;
        current = piece;
    }
    if (!current || current->End < index) return {}; // between tokens
    const Piece& piece = *current;
    if (piece.Fault) return FaultAnchor(*piece.Fault);
    if (InGluedWord(text, piece, before, after)) return std::string(kPrefixAnchor);
    switch (piece.Token) {
    case TokenCode::tkNumber: return std::string(kNumbersAnchor);
    case TokenCode::tkString: return std::string(kStringsAnchor);
    case TokenCode::tkComment: return std::string(kCommentsAnchor);
    case TokenCode::tkIdent: {
        const rtl::AnsiString name =
            ruscript::UpperText(text.substr(piece.Start, piece.End - piece.Start));
        const std::string anchor = AnchorOfKey(doc, rtl::Cp1251ToUtf8(name));
        return anchor.empty() ? std::string(kNamesAnchor) : anchor;
    }
    default:
        return AnchorOfKey(doc, rtl::Cp1251ToUtf8(rtl::AnsiString(
                                    ruscript::KeyWords[static_cast<size_t>(piece.Token)])));
    }
}

} // namespace app::help
