#pragma once
// A stand-in for the outside dial host: it makes the two call tables in a
// folder, as dBase files of its own layout, writes incoming calls into
// fstatus the way the host does (an append under the file's lock) and
// takes them away again when the call ends.
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace zq::test {

class DialHost {
public:
    // Makes fstatus.dbf and tfstatus.dbf in `folder` (which must exist),
    // unless `tables` names only some of them. `callidWidth` is the width
    // of the host's callid field.
    explicit DialHost(const QString& folder, const QStringList& tables = {"fstatus", "tfstatus"},
                      int callidWidth = 30);

    QString path(const QString& table) const;
    // An incoming call: wstatus "1" (or `wstatus`), ordered by `stamp` (DateM).
    void call(const QString& callid, const QString& telidno, const QString& stamp, const QString& wstatus = "1");
    // The call's row goes away (the table is written anew without it).
    void hangUp(const QString& callid);
    // The call ends in its row, in place: its status becomes "0", or the
    // row is marked deleted.
    enum class End { Status, Deleted };
    void end(const QString& callid, End how);
    // fstatus written anew with `rows` rows of past traffic: ended calls
    // and dial requests, none of them a call now.
    void fill(int rows);
    void clear();

    // The rows of a table as "field=value" texts joined by "|", every field
    // of the host's layout in order (dates as yyyy-MM-dd).
    QStringList rows(const QString& table) const;

private:
    void rewrite(const QString& table, const QString& dropCallid);
    QString m_folder;
    int m_width;
};

}  // namespace zq::test
