#pragma once
// The one error type of the report engine: what failed and where (layout,
// band, item), as a message the user can act on.
#include <QString>

#include <stdexcept>

namespace zq::report {

class ReportError : public std::runtime_error {
public:
    enum Kind {
        Layout,     // the layout file cannot be read or is not a valid layout
        Script,     // an expression or band script failed
        Data,       // a row source or relation is missing
        Cancelled,  // the caller's progress callback asked to stop
        Output      // a page device or file could not be written
    };

    ReportError(Kind kind, const QString& message, const QString& layout = {}, const QString& band = {},
                const QString& item = {});

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }  // the cause alone
    const QString& layout() const { return m_layout; }
    const QString& band() const { return m_band; }
    const QString& item() const { return m_item; }
    // Everything in one line: "報表格式 rpgoods, 區段 detail, 項目 qty: …".
    QString text() const;

private:
    Kind m_kind;
    QString m_message, m_layout, m_band, m_item;
};

}  // namespace zq::report
