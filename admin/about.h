#pragma once
// The about box `versview`: the program's name and version, the company
// using it, and links to the maker's web site and sales mail (settings
// _xmakerurl and _xmakermail). With the marker ODM.INI in the program
// folder it names no maker and shows no links.
#include "framework/stdforms.h"

namespace zq::fw {
class Weblink;
}
class QLabel;

namespace zq::admin {

class AboutBox : public fw::StdForms {
    Q_OBJECT
public:
    explicit AboutBox(const rt::WindowArgs& args = {});
    fw::Weblink* webLink() const { return m_web; }
    fw::Weblink* mailLink() const { return m_mail; }
    // The mail link: a new message to the maker in the mail client.
    bool mailMaker();

private:
    fw::Weblink* m_web = nullptr;
    fw::Weblink* m_mail = nullptr;
};

}  // namespace zq::admin
