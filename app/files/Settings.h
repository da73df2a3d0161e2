// What the window remembers between starts, through QSettings under the organisation and
// application name. Values are read with care: one of another type or outside its range (a
// settings file edited by hand, or damaged) gives the default, never a failure.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace app {

int SettingInt(const QString& key, int fallback, int lowest, int highest);
bool SettingBool(const QString& key, bool fallback);
QString SettingText(const QString& key);
QStringList SettingTexts(const QString& key);
QByteArray SettingBytes(const QString& key);
void SetSetting(const QString& key, const QVariant& value);

// The files last opened or saved, the latest first, at most kMost; shared by every window.
class RecentFiles {
public:
    static constexpr int kMost = 10;
    QStringList Files() const;
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void Clear();

private:
    void Store(const QStringList& files);
};

} // namespace app
