#pragma once
// The program's public variables, by their system names. The settings
// strings live in Settings (runtime/settings.h).
#include <QDate>
#include <QString>
#include <QVector>

#include "platform/db/decimal.h"

namespace zq::rt {

// The program title that opens the main window's caption.
inline constexpr const char16_t* kProgramTitle = u"出口貿易管理系統";

struct State {
    // Company data (settitle).
    QString _xtitle;     // company name
    QString _xaddress, _xtel, _xfax, _xmail, _xip;
    QString _xetitle, _xeaddress1, _xeaddress2, _xeaddress3;

    // Paths and program data.
    QString _xtemppath;  // the workstation's temporary folder, ending with '/'
    double _xformrgb = 14215660;  // back colour: red + 256 green + 65536 blue
    QString _xsyspath;
    QString _xprgver;    // "DBF" or "SQL"
    QString _xbkdisk;
    QString _xbkdir = QStringLiteral("ZQ_BACK");
    QString _xprogram;
    QString _xoldverno;  // version last run
    QString _xverno = QStringLiteral("06.00.0046");  // the program's version
    QString _xversion;   // the version's suffix text
    // The maker's web and sales mail addresses that the about box links to.
    QString _xmakerurl = QStringLiteral("https://www.example.com/");
    QString _xmakermail = QStringLiteral("sales@example.com");
    double _xcpymk = 0;
    // The company of the navigator's company filter: read from the settings
    // file when it holds it, empty otherwise (then only rows of no company pass).
    QString _xstitleno;
    QString _xfaxpath;
    QString _xftpserver, _xftpuser, _xftpsource, _xftptarget, _xftpruntime;  // password: keyring only
    QString _xtouchmode;
    double _xtop1 = 0, _xtop2 = 0, _xtop3 = 0, _xtop4 = 0, _xtop5 = 0;
    double _xleft1 = 0, _xleft2 = 0, _xleft3 = 0, _xleft4 = 0, _xleft5 = 0;
    QString _xlog_head;

    // Session.
    QString _xnowuser;  // logged-in user id
    QString _xnowpwd;   // typed at the login; never written
    double _xconnectionid = 0;
    QString _xsysrunid;  // run id of this start
    QString _xsethelp;
    QDate _xtoday;       // the program date
    QString _xtfile;     // scratch temporary file name
    QString _xalias;     // the bare name tempfile made last
    QString _xdtglist = QStringLiteral("DBUSER");
    double _xdtgmark = 0;
    QString _xtelidno;   // caller-id line
    int _xtelstatus = 0;  // 1 while a window opened for a call is open

    // Rights: 60 menu columns by 200 rows; an empty element is full rights.
    static constexpr int kUrColumns = 60, kUrRows = 200;
    QVector<QString> _xur = QVector<QString>(kUrColumns * kUrRows);
    QString& ur(int column, int row) { return _xur[(column - 1) * kUrRows + (row - 1)]; }
    QVector<QString> _xurt = QVector<QString>(1);

    // Start-up and environment: the settings snapshot of sets 1 to 9 and 0.
    QString _ysysmark = QString(500, u'0'), _ysysmark2 = QString(500, u'0'), _ysysmark3 = QString(500, u'0'),
            _ysysmark4 = QString(500, u'0'), _ysysmark5 = QString(500, u'0'), _ysysmark6 = QString(500, u'0'),
            _ysysmark7 = QString(500, u'0'), _ysysmark8 = QString(500, u'0'), _ysysmark9 = QString(500, u'0'),
            _ysysmark0 = QString(500, u'0');

    // Record tool bar: the screen script the general adjustment window scr_stdadj opens.
    QString cAdjPrgname;

    // Number pictures of the document windows and their decimals.
    QString cQtypic, cPripic, cAmopic;
    int cQtydec = 0, cPridec = 0, cAmodec = 0;

    // Amounts in words: the two print lines of the carton count capctn wrote last.
    QString ctotnum1, ctotnum2;

    // Mail, SMTP and fax: commands and hosts (configuration; passwords only in the keyring).
    QString _xmailclient = QStringLiteral("xdg-email");   // program that opens the mail client's new message
    QString _xsmtphost = QStringLiteral("smtp.gmail.com");  // SMTP host of SendMailByGmail (port 465, TLS)
    // Text-message gateway: its host (empty: none), port (1 to 65535) and scheme ("http" or "https"),
    // and the seconds a request may take; the account only in the keyring.
    QString _xsmshost;
    double _xsmsport = 9600;
    QString _xsmsscheme = QStringLiteral("http");
    double _xsmstimeout = 30;
    // The home currency when setting 5/143 names none.
    QString _xhomecur = QStringLiteral("NTD");
    QString _xfaxcmd;  // fax send command with {server} {file} {number} {name} {sender} {senderfax}; empty: no fax

    // The alias of the result set a caller hands the list it calls.
    QString cTfile;

    // Goods window: the pictures and decimals of the two totals (settings 1/243 and 1/244).
    QString cOtotpic, cItotpic;
    int cOtotdec = 0, cItotdec = 0;

    // Goods list print: the 8 numbers its layouts may keep, there only while pgoods is open.
    QVector<Decimal> nFuntot;

    // Help bar: the calculator, a program and its arguments, started without waiting.
    QString _xcalculator = QStringLiteral("gnome-calculator");
};

State& state();

// Title, "公司名稱:" and the company name without blanks, "軟體版本:V" and the version.
QString mainCaption();

}  // namespace zq::rt
