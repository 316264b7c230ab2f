#pragma once
// A desktop of the test's own: the XDG folders point into a temporary
// folder (so what the machine has installed does not count), where programs
// can be registered for file types. The folders are restored at the end.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace zq::test {

class OwnDesktop {
public:
    OwnDesktop() {
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
            m_wasSet.push_back(qEnvironmentVariableIsSet(name));
        }
        QDir root(m_dir.path());
        for (const char* f : {"data/applications", "config", "none", "shared"}) root.mkpath(QString::fromLatin1(f));
        // The machine's file types stay known; its programs do not.
        QFile::link(QStringLiteral("/usr/share/mime"), root.filePath(QStringLiteral("shared/mime")));
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("shared")).toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("none")).toUtf8());
    }
    ~OwnDesktop() {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_wasSet[i]) qputenv(m_saved[i].first, m_saved[i].second);
            else qunsetenv(m_saved[i].first);
        }
    }
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

    // Registers the program `entry` (its desktop entry's name) for `mimeType`.
    void registerProgram(const QString& entry, const QString& mimeType) {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("data/applications/") + entry));
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true %f\nMimeType=%2;\n")
                    .arg(entry, mimeType)
                    .toUtf8());
    }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    std::vector<bool> m_wasSet;
};

}  // namespace zq::test
