/*
 * Converts text between traditional and simplified characters with OpenCC while keeping its length
 * in UTF-16 units. Both converters are loaded together on first use and then kept for the life of
 * the process. A converter that failed to load stays null, and the shared conversion routine then
 * hands the text back unchanged.
 */
#include "platform/services/chinese.h"

#include <QLoggingCategory>

#include <opencc/opencc.h>

#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcChinese, "zq.chinese")

namespace zq::services {

namespace {

struct Converters {
    std::unique_ptr<opencc::SimpleConverter> toSimplified, toTraditional;
};

std::unique_ptr<opencc::SimpleConverter> load(const char* config) {
    try {
        return std::make_unique<opencc::SimpleConverter>(config);
    } catch (const std::exception& e) {
        qCWarning(lcChinese) << "cannot load" << config << e.what();
        return nullptr;
    }
}

const Converters& converters() {
    static Converters c;
    static std::once_flag once;
    // Threads that arrive during the first call wait here until both pointers are set; a load that
    // returned null is not tried again.
    std::call_once(once, [] {
        c.toSimplified = load("tw2s.json");
        c.toTraditional = load("s2tw.json");
    });
    return c;
}

QString convert(const opencc::SimpleConverter* conv, const QString& text) {
    if (!conv || text.isEmpty()) return text;
    const QByteArray in = text.toUtf8();
    QString out = QString::fromStdString(conv->Convert(in.constData(), size_t(in.size())));
    if (out.size() == text.size()) return out;
    // A phrase changed the length: map character by character instead.
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two units, so the surrogate pair is converted
        // as one piece.
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        const QByteArray b = one.toUtf8();
        QString mapped = QString::fromStdString(conv->Convert(b.constData(), size_t(b.size())));
        // A mapping of another length is dropped in favour of the original character, which keeps
        // the total length.
        out += mapped.size() == one.size() ? mapped : one;
        i += n - 1;
    }
    return out;
}

}  // namespace

QString toSimplified(const QString& text) { return convert(converters().toSimplified.get(), text); }

QString toTraditional(const QString& text) { return convert(converters().toTraditional.get(), text); }

bool chineseMappingAvailable() { return converters().toSimplified && converters().toTraditional; }

}  // namespace zq::services
