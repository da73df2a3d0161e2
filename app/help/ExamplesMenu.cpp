/*
 * Builds the examples menu from the files on disk each time it is filled, giving the items
 * distinct mnemonic letters while unused ones can be found. The string of taken letters passes
 * from item to item, so their order decides who gets which letter.
 */
#include "app/help/ExamplesMenu.h"

#include <QFileInfo>
#include <QMenu>

#include "app/help/Examples.h"

namespace app {

QString WithMnemonic(const QString& text, QString& taken) {
    QString plain = text;
    // A single "&" marks a mnemonic in Qt, so literal ones are doubled before the mark is put in.
    plain.replace(QStringLiteral("&"), QStringLiteral("&&"));
    auto take = [&](qsizetype at) {
        taken += plain[at].toUpper();
        return plain.left(at) + u'&' + plain.mid(at);
    };
    for (qsizetype at = 0; at < plain.size(); ++at)
        if (plain[at].isLetter() && (at == 0 || !plain[at - 1].isLetter()) &&
            !taken.contains(plain[at].toUpper()))
            return take(at);
    // No free word beginning: with "Ц" taken, "Циклы" becomes "Ц&иклы" and `taken` grows to "ЦИ".
    for (qsizetype at = 0; at < plain.size(); ++at)
        if (plain[at].isLetterOrNumber() && !taken.contains(plain[at].toUpper())) return take(at);
    return plain;
}

void FillExamplesMenu(QMenu& menu, bool enabled, const std::function<void(const QString&)>& open) {
    // Deletes the old actions the menu owns, and their connections with them.
    menu.clear();
    const QList<ShippedExample> examples = ShippedExamples();
    QString taken; // the letters underlined so far
    for (const ShippedExample& example : examples) {
        // A title that begins with ": " would leave an empty name, so the whole title is used
        // then.
        const QString name = example.Title.section(QStringLiteral(": "), 0, 0);
        QAction* item = menu.addAction(WithMnemonic(name.isEmpty() ? example.Title : name, taken));
        item->setToolTip(example.Title + QStringLiteral(" (") + QFileInfo(example.Path).fileName() +
                         u')');
        item->setEnabled(enabled);
        // `open` and the path are captured by value, as both must outlast this call.
        QObject::connect(item, &QAction::triggered, &menu,
                         [open, path = example.Path] { open(path); });
    }
    if (examples.isEmpty())
        menu.addAction(QStringLiteral("(примеров не найдено)"))->setEnabled(false);
}

} // namespace app
