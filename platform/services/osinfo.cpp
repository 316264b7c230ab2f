/*
 * Builds a display name for an operating system from a set of facts, which may come from the
 * running system or from the caller. Windows kernels go through a version text and an ordered
 * table, while other systems use their pretty name. The word size is looked up from the processor
 * architecture. An empty string from either half means not known and turns the whole answer into
 * "(Unknown)".
 */
#include "platform/services/osinfo.h"

#include <QStringList>
#include <QSysInfo>

namespace zq::services {

namespace {

// "6.1.7601" -> "6.01".
QString windowsVersionText(const QString& kernelVersion) {
    const QStringList parts = kernelVersion.split(u'.');
    bool okMajor = false, okMinor = false;
    const int major = parts.value(0).toInt(&okMajor);
    const int minor = parts.value(1).toInt(&okMinor);
    // A missing part also ends here, since value() gives an empty string past the end and toInt
    // then fails.
    if (!okMajor || !okMinor) return {};
    return QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QChar(u'0'));
}

// "Windows 6.01", "Windows NT 4.00" for NT before 5.0, as the platform
// names its version; matched by the first row whose text it contains.
QString windowsName(const OsFacts& f) {
    const QString v = windowsVersionText(f.kernelVersion);
    if (v.isEmpty()) return {};
    const bool nt = f.kernelType == QLatin1String("winnt");
    // The "NT " put into the text for these versions is what the "NT" row of the table matches.
    const bool oldNt = nt && f.kernelVersion.split(u'.').value(0).toInt() < 5;
    const QString text = QStringLiteral("Windows ") + (oldNt ? QStringLiteral("NT ") : QString()) + v;
    const bool workstation = !f.prettyName.contains(QLatin1String("Server"), Qt::CaseInsensitive);
    struct Row {
        const char* version;
        bool workstationOnly;
        const char* name;
    };
    // The order matters, because rows match by substring. "5.01" must precede "5.0", which it
    // contains; "NT" must precede "4.0", or "Windows NT 4.00" would become WIN95; "3.9" must
    // precede "3.". A workstation-only row is skipped for a server, so 6.01 falls to the next row,
    // WIN2008R2. Version "10.0" gives "10.00", which no row matches.
    static const Row rows[] = {
        {"6.02", true, "WIN8"},     {"6.01", true, "WIN7"},     {"6.01", false, "WIN2008R2"},
        {"6.00", true, "VISTA"},    {"6.00", false, "WIN2008"}, {"5.02", false, "WIN2003"},
        {"5.01", false, "WINXP"},   {"5.0", false, "WIN2000"},  {"NT", false, "WINNT"},
        {"4.0", false, "WIN95"},    {"3.9", false, "WIN95"},    {"4.1", false, "WIN98"},
        {"4.9", false, "WINME"},    {"3.", false, "WIN31"},
    };
    for (const Row& r : rows)
        if (text.contains(QLatin1String(r.version)) && (!r.workstationOnly || workstation)) return QLatin1String(r.name);
    return {};
}

QString wordSize(const QString& arch) {
    // Names are compared whole, so an architecture in neither list makes osName answer
    // "(Unknown)".
    static const QStringList wide = {"x86_64", "arm64", "ia64", "mips64", "power64", "riscv64", "s390x",
                                     "sparcv9", "loongarch64"};
    static const QStringList narrow = {"i386", "arm", "mips", "power", "riscv32", "sparc", "s390"};
    if (wide.contains(arch)) return QStringLiteral("(64-bit)");
    if (narrow.contains(arch)) return QStringLiteral("(32-bit)");
    return {};
}

}  // namespace

OsFacts currentOs() {
    return {QSysInfo::kernelType(), QSysInfo::kernelVersion(), QSysInfo::prettyProductName(),
            QSysInfo::currentCpuArchitecture()};
}

QString osName(const OsFacts& facts) {
    const QString name =
        facts.kernelType.startsWith(QLatin1String("win")) ? windowsName(facts) : facts.prettyName.trimmed();
    const QString bits = wordSize(facts.cpuArchitecture);
    if (name.isEmpty() || bits.isEmpty()) return QStringLiteral("(Unknown)");
    return name + u' ' + bits;
}

}  // namespace zq::services
