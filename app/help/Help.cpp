/*
 * Joins the help library, which works on std::string and byte offsets, to the window's Qt strings,
 * theme and faults. The help is parsed once, on first use, and the lookups and the HTML read that
 * one document. Faults and warnings are first turned into an anchor; an explanation is then the
 * summary of the entry the anchor names.
 */
#include "app/help/Help.h"

#include <QFile>

#include "app/help/HelpFormat.h"
#include "app/help/HelpLookup.h"
#include "app/look/QtText.h"
#include "app/vcl/TMessageBox.h"

namespace app {
namespace {

help::Document ReadHelp() {
    QFile file(QStringLiteral(":/help/language.txt"));
    // Without the resource the help is an empty document, and the program goes on.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return help::Parse(file.readAll().toStdString());
}

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

std::string HtmlColour(const QColor& colour) {
    // Written as "#rrggbb", which drops any transparency of the theme's colour.
    return colour.name(QColor::HexRgb).toStdString();
}

QString SummaryOf(const std::string& anchor) {
    const help::Entry* entry = LanguageHelp().Find(anchor);
    // The summary's inline marks are stripped, as the result is shown as plain text.
    return entry ? Utf8(help::PlainInline(entry->Summary)) : QString();
}

} // namespace

const help::Document& LanguageHelp() {
    // Built on the first call and kept until the program ends, so references and entry pointers
    // into it stay valid.
    static const help::Document doc = ReadHelp();
    return doc;
}

QString LanguageHelpHtml(const Theme& theme) {
    help::HtmlColours colours;
    colours.Text = HtmlColour(theme.Text);
    colours.Background = HtmlColour(theme.Background);
    colours.CodeBackground = HtmlColour(theme.Margin);
    colours.Code = HtmlColour(theme.Text);
    colours.Output = HtmlColour(theme.String);
    colours.Fault = HtmlColour(theme.Error);
    colours.Link = HtmlColour(theme.Keyword);
    return Utf8(help::ToHtml(LanguageHelp(), colours));
}

QString HelpAnchorAt(const QString& text, int cursor) {
    // The end of the text is a valid cursor position, hence ">" and not ">=". A negative cursor
    // must stop here: the cast below would make it a huge offset.
    if (cursor < 0 || cursor > text.size()) return {};
    return Utf8(help::AnchorAt(LanguageHelp(), LexerBytes(text), static_cast<size_t>(cursor)));
}

QString FaultAnchor(const ruscript::RunFault& fault) {
    // The interpreter's code goes before the run-time error when a fault has both;
    // FaultExplanation keeps the same order, so the link and the sentence speak of the same entry.
    if (fault.Code) return FaultAnchor(*fault.Code);
    if (fault.RuntimeError) return FaultAnchor(*fault.RuntimeError);
    return Utf8(std::string(help::kFaultsAnchor));
}

QString FaultAnchor(ruscript::ErrorCode code) {
    return Utf8(help::FaultAnchor(code));
}

QString FaultAnchor(rtl::RtlError error) {
    return Utf8(help::FaultAnchor(error));
}

QString WarningAnchor(ruscript::WarningKind kind) {
    return Utf8(help::WarningAnchor(kind));
}

QString FaultExplanation(const ruscript::RunFault& fault) {
    if (fault.Code) return FaultExplanation(*fault.Code);
    if (fault.RuntimeError) return FaultExplanation(*fault.RuntimeError);
    // No general sentence stands in here, though FaultAnchor falls back to the list of faults.
    return {};
}

QString FaultExplanation(ruscript::ErrorCode code) {
    return SummaryOf(help::FaultAnchor(code));
}

QString FaultExplanation(rtl::RtlError error) {
    return SummaryOf(help::FaultAnchor(error));
}

void ShowAbout() {
    vcl::ShowBox(
        {vcl::BoxKind::Message,
         QStringLiteral("RuScript " RUSCRIPT_VERSION
                        "\n\nПрограммы на маленьком языке с русскими ключевыми "
                        "словами: писать, выполнять, проходить по шагам.\n\nЛицензия MIT."),
         false});
}

} // namespace app
