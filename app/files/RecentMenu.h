// "Файл › Недавние": the files last opened or saved, the latest first, numbered, each with its
// whole name in its tooltip, then "Очистить список". Filled anew as the menu opens. A file that
// is gone (or is now a folder) leaves the list, and the user is told.
#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace app {

class RecentFiles;

// Choosing a file that is there tells `open` its name.
void FillRecentMenu(QMenu& menu, RecentFiles& recent,
                    const std::function<void(const QString&)>& open);

} // namespace app
