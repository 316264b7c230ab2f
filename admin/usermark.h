#pragma once
// Users and rights `usermark`: the users who may log in and, for each, one
// rights row per function of the function list `menuitem` with ten flags.
// New fills the rows from the list with every flag set; Edit checks them
// against the list and rebuilds them, keeping flags by function name; Save
// stamps the rights text and the user id on every row and stores a typed
// password as the login's hash, all in the tool bar's one transaction.
#include <QString>
#include <QVector>

#include <functional>

#include "framework/recordwindow.h"

namespace zq::admin {

// One function of the rights list.
struct FunctionRow {
    QString funno;    // column in characters 1-2, "-", row in 4-5
    QString funname;
    QString rem;      // the menu pad the function stands in
    int menucol = 0, menurow = 0;
};

// The function list: every menu pair of the main menu and of the launcher,
// once each, in menu order.
QVector<FunctionRow> menuitem();
// The list the users window copies rights rows from: menuitem() unless
// replaced.
std::function<QVector<FunctionRow>()>& functionList();

// The rights text of ten flags: character n is "1" when flag n - 1 is set.
QString rightsText(const QVector<bool>& flags);

class UsermarkWindow : public fw::RecordWindow {
    Q_OBJECT
public:
    explicit UsermarkWindow(const rt::WindowArgs& args = {});

    db::Cursor& header();
    db::Cursor& lines();
    fw::FieldEdit* passwordBox() const;

    // New: a blank user with a rights row per function, every flag set.
    void newUser();
    // Edit: the rows checked against the function list, rebuilt when they
    // do not match.
    void editUser();
    // The 可用 rule after flag `column` (ok0 … ok9) of the current row changed.
    void flagChanged(const QString& column);

protected:
    bool saving() override;
    void saved(bool ok) override;

private:
    void fillFromList(const std::function<QVector<bool>(const FunctionRow&)>& flagsOf);
    bool rowsMatchList();
    void watchFlags();
    // The 可用 flag of each row as last seen.
    void noteUsable();
    bool m_applying = false;
    QVector<bool> m_usable;
};

}  // namespace zq::admin
