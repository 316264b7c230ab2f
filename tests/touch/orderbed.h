#pragma once
// An ordering window of our own for the touch tests: form1 with the
// navigation containers (three-level or two-level), their buttons and
// pagers, the totals boxes, a pole port that records what it is sent, and
// host windows that answer from hooks. OrderBed opens the touch tables on
// both engines.
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "fakeport.h"
#include "touchbed.h"
#include "touch/goodsbtn.h"
#include "touch/menubtn.h"
#include "touch/pagers.h"
#include "touch/pole.h"

namespace zq::test {

class OrderHost : public touch::Host {
public:
    explicit OrderHost(db::Database* db) : m_db(db) {
        m_form.setObjectName("form1");
        for (const char* b : {"getkey6", "getkey7", "getkey11", "stextbox1", "stextbox3", "stextbox4", "stextbox5",
                              "stextbox8", "stextbox10", "fgetkey2"}) {
            auto* e = new QLineEdit(&m_form);
            e->setObjectName(b);
        }
        clock = QDateTime(QDate(2026, 3, 5), QTime(12, 0));  // a Thursday
        cPridec = 2;
        cAmodec = 0;
        cQtydec = 0;
    }

    db::Database& database() override { return *m_db; }
    QWidget* form() override { return &m_form; }
    QDateTime now() const override { return clock; }
    touch::PolePort* polePort() override { return port; }
    void focusGrid(int column) override { focus.push_back(column); }
    void quantityPad() override { ++pads; }
    void sizeTasteWindow(const touch::OptionCall& c) override {
        sizeTaste.push_back(c);
        if (onSizeTaste) onSizeTaste(vars);
    }
    void setMealWindow(const touch::OptionCall& c) override {
        setMeal.push_back(c);
        if (onSetMeal) onSetMeal(vars);
    }
    void addOnPicker(touch::AddOnOffer& o) override {
        addOns.push_back(o);
        if (onAddOn) onAddOn(o);
    }
    void companionPicker(touch::ComboOffer& o) override {
        if (onCombo) onCombo(o);
        combos.push_back(o);
    }

    // A container of `n` buttons of class B named stem1 … stemN and its pager P.
    template <class B, class P = touch::PointBtn>
    void container(const QString& name, const QString& stem, int n) {
        auto* ctn = new QWidget(&m_form);
        ctn->setObjectName(name);
        for (int i = 1; i <= n; ++i) {
            auto* b = new B(*this, ctn);
            b->setObjectName(stem + QString::number(i));
            b->resize(80, 60);
        }
        new P(*this, ctn);
        list(name).buttons = n;
        ctn->show();  // made after the form was shown
        layOut(&m_form);
        m_form.show();  // on the screen, where the user taps it
    }
    void threeLevel(int menus, int kinds, int goods) {
        container<touch::MMenuBtn>("menuctn", "mbtn", menus);
        container<touch::KMenuBtn>("kindctn", "kbtn", kinds);
        container<touch::GMenuBtn>("goodctn", "gbtn", goods);
    }
    void twoLevel(int menus, int items) {
        container<touch::TMenuBtn, touch::PointBtnT>("kindctn", "kbtn", menus);
        container<touch::TGMenuBtn, touch::PointBtnT>("goodctn", "gbtn", items);
    }

    template <class B = touch::TouchButton>
    B* btn(const QString& ctn, const QString& stem, int n) const {
        return qobject_cast<B*>(button(ctn, stem, n));
    }
    touch::PointBtn* pagerOf(const QString& ctn) const { return qobject_cast<touch::PointBtn*>(pager(ctn)); }
    // The captions of the visible buttons of a container, in order.
    QStringList shown(const QString& ctn, const QString& stem) const {
        QStringList out;
        for (int i = 1; i <= const_cast<OrderHost*>(this)->list(ctn).buttons; ++i)
            if (auto* b = btn(ctn, stem, i); b && !b->isHidden()) out << b->gname()->text();
        return out;
    }
    QDateTime clock;
    touch::PolePort* port = nullptr;
    std::vector<int> focus;
    int pads = 0;
    std::vector<touch::OptionCall> sizeTaste, setMeal;
    std::function<void(touch::HostVariables&)> onSizeTaste, onSetMeal;
    std::vector<touch::AddOnOffer> addOns;
    std::function<void(touch::AddOnOffer&)> onAddOn;
    std::vector<touch::ComboOffer> combos;
    std::function<void(touch::ComboOffer&)> onCombo;

private:
    db::Database* m_db;
    QWidget m_form;
};

class OrderBed : public TouchBed {
protected:
    void SetUp() override {
        TouchBed::SetUp();
        if (!m_db) return;
        host = std::make_unique<OrderHost>(m_db.get());
    }
    void TearDown() override {
        host.reset();
        TouchBed::TearDown();
    }
    // Rows of a touch table: columns and one value list per row, into the
    // local table and its SQL twin.
    void rows(const QString& local, const QStringList& columns, const QList<QVariantList>& values) {
        const QString sql = QString("INSERT INTO %1 (" + columns.join(", ") + ") VALUES (" +
                                    QStringList(columns.size(), "?").join(", ") + ")");
        for (const QString& name : {local, schema::touchSqlName(local)})
            for (const QVariantList& v : values) m_db->exec(sql.arg(t(name)), v);
    }
    void goods(const QString& goodno, double listprice, double cost = 0, double scost = 0) {
        rows("goods", {"goodno", "goodname", "listprice", "cost", "scost"},
             {{goodno, goodno, listprice, cost, scost}});
    }

    std::unique_ptr<OrderHost> host;
};

}  // namespace zq::test
