/*
 * Fills the menu of recent files and acts on a choice in it. The menu is rebuilt from the list on
 * each call, and its actions hold `recent` by reference, so the list must outlive them. A chosen
 * name is checked on the disk at that moment, since the file may have gone after the menu was
 * filled.
 */
#include "app/files/RecentMenu.h"

#include <QFileInfo>
#include <QMenu>

#include "app/files/ProgramFile.h"
#include "app/files/Settings.h"
#include "app/vcl/TMessageBox.h"

namespace app {
namespace {

void OpenRecent(const QString& fileName, RecentFiles& recent,
                const std::function<void(const QString&)>& open) {
    if (QFileInfo(fileName).isFile()) return open(fileName);
    recent.Remove(fileName);
    const QString why = QFileInfo(fileName).isDir() ? QStringLiteral("это папка, а не файл")
                                                    : QStringLiteral("его больше нет");
    vcl::ShowBox(
        {vcl::BoxKind::Error,
         QStringLiteral("Файл %1 не открыт: %2. Он убран из списка недавних.").arg(fileName, why),
         false});
}

} // namespace

void FillRecentMenu(QMenu& menu, RecentFiles& recent,
                    const std::function<void(const QString&)>& open) {
    menu.clear();
    const QStringList files = recent.Files();
    for (int i = 0; i < files.size(); ++i) {
        // The tenth file shows as 10 with 0 as its access key, because 1 is taken by the first.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QAction* item = menu.addAction(number + u' ' + DisplayName(files[i]));
        item->setToolTip(files[i]);
        // `open` and the name are copied, as they must last beyond this call.
        QObject::connect(item, &QAction::triggered, &menu,
                         [&recent, open, file = files[i]] { OpenRecent(file, recent, open); });
    }
    if (files.isEmpty()) menu.addAction(QStringLiteral("(пусто)"))->setEnabled(false);
    menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("&Очистить список"));
    clear->setEnabled(!files.isEmpty());
    QObject::connect(clear, &QAction::triggered, &menu, [&recent] { recent.Clear(); });
}

} // namespace app
