// ruscript-icons DIR: writes the application's icon for a desktop's icon theme, as
// DIR/NNxNN/apps/ruscript.png: the 32 x 32 picture itself, its 48 x 48 drawing, and 64 and
// 128 scaled from 32 by whole multiples, pixel for pixel (nothing blurred).
#include <QDir>
#include <QImage>
#include <cstdio>

#include "app/look/Pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ruscript-icons DIR\n", stderr);
        return 2;
    }
    const QImage icon(app::kAppIcon), icon48(app::kAppIcon48);
    const struct {
        int size;
        QImage image;
    } icons[] = {
        {32, icon},
        {48, icon48},
        {64, icon.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)},
        {128, icon.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation)},
    };
    for (const auto& [size, image] : icons) {
        const QString dir =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (image.isNull() || !QDir().mkpath(dir) || !image.save(dir + "/ruscript.png")) {
            std::fprintf(stderr, "ruscript-icons: could not write the %d x %d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
