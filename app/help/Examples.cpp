/*
 * Finds the folder of example programs and lists its text files, titling each from the comment on
 * its first line. ShippedExamples reads each file and hands the bytes to FirstCommentLine, which
 * works out their encoding itself.
 */
#include "app/help/Examples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "app/look/QtText.h"
#include "rtl/TextEncoding.h"

namespace app {

QString ExamplesFolder() {
    const QDir installed(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/doc/ruscript/examples"));
    // The installed folder wins; canonicalPath also resolves the ".." and any links.
    if (installed.exists()) return installed.canonicalPath();
    return QStringLiteral(RUSCRIPT_SOURCE_EXAMPLES);
}

QString FirstCommentLine(const QByteArray& bytes) {
    const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Judged from the whole file, since a first line of plain ASCII would not tell the encodings
    // apart.
    const rtl::TextEncoding encoding = rtl::DetectEncoding(all);
    std::string_view line = all.substr(0, all.find_first_of("\r\n"));
    // The mark would otherwise stand before the "//" and hide it from the test below.
    if (encoding == rtl::TextEncoding::Utf8WithBom) line.remove_prefix(rtl::kUtf8Bom.size());
    const QString text = encoding == rtl::TextEncoding::Cp1251
                             ? ToQt(rtl::AnsiString(line))
                             : QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QStringLiteral("//"))) return {};
    return trimmed.mid(2).trimmed();
}

QList<ShippedExample> ShippedExamples(const QString& folder) {
    QList<ShippedExample> examples;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        QString title;
        // A file that cannot be opened stays in the list, under its file name.
        if (file.open(QIODevice::ReadOnly)) title = FirstCommentLine(file.readAll());
        examples.append({dir.filePath(name), title.isEmpty() ? name : title});
    }
    return examples;
}

} // namespace app
