#pragma once
// The name of the running operating system and its word size.
#include <QString>

namespace zq::services {

// What QSysInfo tells about the system.
struct OsFacts {
    QString kernelType;     // "linux", "winnt", …
    QString kernelVersion;  // "6.1.0-18-amd64", "6.1.7601"
    QString prettyName;     // "Debian GNU/Linux 12 (bookworm)", "Windows 7 SP 1 (6.1)"
    QString cpuArchitecture;  // of the system, not of this build: "x86_64", "i386", "arm64"
};

OsFacts currentOs();

// The system's name, a blank and "(64-bit)" or "(32-bit)"; "(Unknown)" alone
// when the name or the word size cannot be told. Windows is named by its
// version: 6.02 workstation "WIN8", 6.01 "WIN7" or server "WIN2008R2", 6.00
// "VISTA" or "WIN2008", 5.02 "WIN2003", 5.01 "WINXP", 5.0 "WIN2000", NT
// before 5.0 "WINNT", 4.0 and 3.95 "WIN95", 4.10 "WIN98", 4.90 "WINME", 3.x
// "WIN31", others "(Unknown)"; any other system by its pretty name.
QString osName(const OsFacts& facts);

}  // namespace zq::services
