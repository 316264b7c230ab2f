#pragma once
// Files and links opened in the desktop's own program for them, never
// through a shell command.
#include <QString>
#include <QStringList>

#include <optional>

namespace zq::shell {

// Opens an existing regular file. When `suffixes` is not empty the file's
// suffix must be one of them ("xlsx", "csv"; any case). False with the
// reason when refused or when the desktop could not open it.
bool openFile(const QString& path, const QStringList& suffixes = {}, QString* error = nullptr);

// The desktop's program for a file, as its desktop entry's name
// ("org.example.Sheet.desktop"), asked of xdg-mime by the file's type (put
// into `type` when given): empty when the desktop has none; nothing when it
// cannot be told.
std::optional<QString> programFor(const QString& path, QString* type = nullptr);

// Opens a web or mail link (http, https, mailto); an address without a
// scheme ("www.x.com.tw") is a web address.
bool openLink(const QString& url, QString* error = nullptr);

}  // namespace zq::shell
