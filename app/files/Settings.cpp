/*
 * Reads and writes stored values through a QSettings object made anew for each call, so the
 * organisation and application names must be set before the first one. The getters look at the
 * stored variant's type before converting it, and fall back to the caller's default or an empty
 * value. RecentFiles holds no list of its own: each change reads the stored list or starts from an
 * empty one, and stores the result whole.
 */
#include "app/files/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/vcl/Dialogs.h"

namespace app {
namespace {

const QString kRecentKey = QStringLiteral("recent/files");

QVariant Value(const QString& key) {
    return QSettings().value(key);
}

// Works on the path's text alone, so the file need not exist and links stay as named:
// "/a/../b.txt" becomes "/b.txt".
QString Absolute(const QString& fileName) {
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

} // namespace

int SettingInt(const QString& key, int fallback, int lowest, int highest) {
    bool ok = false;
    const QVariant value = Value(key);
    // Text is accepted beside a true int because an INI file gives numbers back as strings. With
    // another type `ok` stays false, and "12abc" clears it too, so both end in the fallback.
    const int number = value.typeId() == QMetaType::Int       ? value.toInt(&ok)
                       : value.typeId() == QMetaType::QString ? value.toString().toInt(&ok)
                                                              : 0;
    return ok && number >= lowest && number <= highest ? number : fallback;
}

bool SettingBool(const QString& key, bool fallback) {
    const QVariant value = Value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The match is exact: "1" or "TRUE" gives the fallback.
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return fallback;
}

QString SettingText(const QString& key) {
    const QVariant value = Value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList SettingTexts(const QString& key) {
    const QVariant value = Value(key);
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    if (value.typeId() == QMetaType::QString) return {value.toString()}; // a list of one
    return {};
}

QByteArray SettingBytes(const QString& key) {
    const QVariant value = Value(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void SetSetting(const QString& key, const QVariant& value) {
    QSettings().setValue(key, value);
}

QStringList RecentFiles::Files() const {
    QStringList files;
    for (const QString& file : SettingTexts(kRecentKey)) // only what can name a file
        if (QFileInfo(file).isAbsolute() && !files.contains(file) && files.size() < kMost)
            files << file;
    return files;
}

void RecentFiles::Add(const QString& fileName) {
    QStringList files = Files();
    const QString added = Absolute(fileName);
    // Other spellings of the same file go first, so it moves to the front instead of standing
    // twice. Files() gives up to 10 entries, so a new one can make 11, and the cut in Store's
    // argument drops the oldest.
    files.removeIf([&](const QString& file) { return vcl::SameFile(file, added); });
    files.prepend(added);
    Store(files.mid(0, kMost));
}

void RecentFiles::Remove(const QString& fileName) {
    QStringList files = Files();
    // Compares the text exactly, unlike Add: pass the name as Files() gave it.
    files.removeAll(fileName);
    Store(files);
}

void RecentFiles::Clear() {
    Store({});
}

void RecentFiles::Store(const QStringList& files) {
    SetSetting(kRecentKey, files);
}

} // namespace app
