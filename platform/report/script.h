#pragma once
// The JavaScript side of a report run (used by the paginator): compiled
// expressions with the band and item they belong to, the row's fields and
// relations as globals, the helper functions, and a watchdog that stops an
// expression that runs too long.
#include <QDate>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "platform/report/engine.h"
#include "platform/report/functions.h"
#include "platform/script/watchdog.h"

namespace zq::report::detail {

// Identifiers a code text names: `names` every identifier not after a
// ".", `members` the "a.b" pairs, `bare` the identifiers not followed by ".",
// `declared` the names the code declares itself (function names and
// parameters, var, let and const), `lookups` the sources lookup() names as
// its first argument's literal text. Keys of object literals and regular
// expressions name nothing.
struct Names {
    QSet<QString> names;
    QSet<QString> bare;
    QSet<QString> declared;
    QSet<QString> lookups;
    QHash<QString, QSet<QString>> members;
    void scan(const QString& code);
};

class ScriptBridge;

class Script : public ReportContext {
public:
    Script(const Layout& layout, const ReportData& data, const RunOptions& options);
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Compiles an expression (its value) or statements; -1 for empty code.
    // A syntax error throws ReportError naming the band and item.
    int expression(const QString& code, const QString& band, const QString& item);
    int statements(const QString& code, const QString& band, const QString& item);
    // Runs compiled code; an exception, a time-out or a failed helper throws
    // ReportError naming its band and item.
    QJSValue run(int id);
    bool test(int id) { return id < 0 || run(id).toBool(); }

    // After everything is compiled: binds the fields and relations the
    // code names (of those, only the ones in `only` when given; the keys of
    // the relations bound add their names to it). Throws ReportError (Data)
    // for a missing relation source.
    void bind(QSet<QString>* only = nullptr);
    // Makes `row` of the report rows current (-1: every field blank).
    void setRow(int row);
    int row() const { return m_row; }

    // The names bind() gave empty text (RunOptions::blankUnknownNames).
    const QStringList& blanked() const { return m_blanked; }

    void setGlobal(const QString& name, const QVariant& value);
    void setGlobal(const QString& name, const QJSValue& value);
    QJSValue global(const QString& name) const;
    QJSValue toJs(const QVariant& v);
    // The text an item prints for a value; `picture` applies to numbers.
    QString text(const QJSValue& v, const QString& picture) const;
    bool isReferenced(const QString& name) const { return m_names.names.contains(name); }
    // The local calendar day of a JavaScript Date.
    QDate localDate(const QJSValue& date) const;
    // A value for C++: a Date as its QDate, anything else as QJSValue::toVariant gives it.
    QVariant toVariant(const QJSValue& v) const;

    QJSEngine& engine() { return *m_engine; }

    // ReportContext
    QVariant variable(const QString& name) const override;
    void setVariable(const QString& name, const QVariant& value) override;
    QChar dateForm() const override { return m_options.dateForm; }
    QString layoutName() const override { return m_layout.name; }

    // Called by the bridge: runs helper `id` (or lookup) on its arguments.
    QJSValue callHelper(int id, const QJSValue& args);

private:
    struct Code {
        QJSValue fn;
        QString band, item;
        bool multiLine = false;
    };
    struct RelationState {
        const Relation* relation = nullptr;
        const RowSource* source = nullptr;
        int key = -1;        // compiled key expression
        int targetKey = -1;  // field of the source
        QVector<int> fields;
        QStringList names;
        QJSValue object;
        QHash<QString, int> index;  // key text -> first row
    };
    int compile(const QString& wrapped, const QString& code, const QString& band, const QString& item);
    [[noreturn]] void fail(const Code& c, const QString& message) const;
    // The row of `source` related to a key: asked of a source that finds
    // keys itself, otherwise through an index of all its rows built once.
    int findRow(const RowSource* source, int keyField, const QVariant& key);
    const QHash<QString, int>& indexOf(const RowSource* source, int keyField);

    const Layout& m_layout;
    const ReportData& m_data;
    const RunOptions& m_options;
    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<ScriptBridge> m_bridge;
    std::unique_ptr<zq::script::Watchdog> m_watchdog;
    QJSValue m_global;
    QJSValue m_fail;  // what compiled code returns when it throws; the exception is its "e"
    QVector<Code> m_code;
    Names m_names;
    QVector<ReportFunction> m_helpers;
    QStringList m_helperNames;
    // Bound fields of the report rows: index in the source and global name.
    QVector<QPair<int, QString>> m_fields;
    QVector<RelationState> m_relations;
    QHash<QString, QHash<QString, int>> m_indexes;  // "source\nfield" -> key text -> row
    QStringList m_blanked;
    int m_row = -2;
    QHash<QDate, qint64> m_dateMs;          // date -> its local noon in UTC milliseconds
    mutable QHash<qint64, QDate> m_msDate;  // and back, for any JavaScript Date

};

}  // namespace zq::report::detail
