// The example programs shipped with RuScript ("Справка › Примеры"): from the installed package's
// documentation, or from the source tree in a build that is not installed.
#pragma once

#include <QList>
#include <QString>

namespace app {

struct ShippedExample {
    QString Path;  // the file
    QString Title; // what it teaches: its first line's comment without "//", else its file name
};

// share/doc/ruscript/examples under the prefix the program runs from (bin/..), when there is
// one; else the examples of the source tree the program was built from.
QString ExamplesFolder();

// The programs (*.txt) of `folder`, by file name; none when it cannot be read.
QList<ShippedExample> ShippedExamples(const QString& folder = ExamplesFolder());

// What a program's first line says it teaches: the comment that begins it, without "//" and
// the blanks around it; empty when the first line is not such a comment. `bytes` are the
// file's, in UTF-8 or CP1251 by the runner's rule.
QString FirstCommentLine(const QByteArray& bytes);

} // namespace app
