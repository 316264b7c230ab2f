/*
 * Sends one mail over SMTP with libcurl. sendSmtp() first validates the server, addresses,
 * attachments and login, and refuses before any connection is made; then it sets up the handle,
 * the envelope, the headers and the MIME parts, and runs the transfer. Address lists go through
 * splitList() and parseMailboxes(), which parseAddresses() also offers to callers. Buffers and
 * lists given to curl must live until the transfer ends, so they are locals of sendSmtp(). Error
 * text from the transfer passes through scrub() before it is returned.
 */
#include "platform/mail/smtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zq::mail {

namespace {

bool isPlainAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// The parts of an address list, split at "," and ";" outside quotes and <>.
QStringList splitList(const QString& list) {
    QStringList parts;
    QString current;
    bool quoted = false, angle = false;
    for (QChar c : list) {
        if (c == u'"' && !angle) quoted = !quoted;
        else if (c == u'<' && !quoted) angle = true;
        else if (c == u'>' && !quoted) angle = false;
        if ((c == u',' || c == u';') && !quoted && !angle) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is added even when empty; parseMailboxes() skips blank parts, so a trailing
    // separator does no harm.
    parts << current;
    return parts;
}

struct Mailbox {
    QString name;
    QString address;
};

bool validAddress(const QString& a) {
    const qsizetype at = a.lastIndexOf(u'@');
    // Covers a missing "@" (-1), one at the very start (0) and one at the very end.
    if (at <= 0 || at == a.size() - 1) return false;
    for (QChar c : a)
        if (c.isSpace() || c.unicode() < 0x20 || QStringLiteral("<>,;\"()[]\\").contains(c)) return false;
    return true;
}

// Appends to out as it goes, so after a failure out may hold the entries before the bad one;
// callers must then drop it.
bool parseMailboxes(const QString& list, QList<Mailbox>* out, QString* error) {
    for (const QString& raw : splitList(list)) {
        const QString part = raw.trimmed();
        if (part.isEmpty()) continue;
        Mailbox m;
        const qsizetype lt = part.lastIndexOf(u'<');
        if (lt >= 0) {
            const qsizetype gt = part.indexOf(u'>', lt);
            if (gt < 0 || !part.mid(gt + 1).trimmed().isEmpty()) {
                if (error) *error = QStringLiteral("not an address: ") + part;
                return false;
            }
            m.address = part.mid(lt + 1, gt - lt - 1).trimmed();
            m.name = part.left(lt).trimmed();
            if (m.name.size() >= 2 && m.name.startsWith(u'"') && m.name.endsWith(u'"'))
                m.name = m.name.mid(1, m.name.size() - 2);
        } else {
            m.address = part;
        }
        if (!validAddress(m.address)) {
            if (error) *error = QStringLiteral("not an address: ") + part;
            return false;
        }
        out->append(m);
    }
    return true;
}

// The header form of an address list: unchanged when it is plain ASCII,
// otherwise each display name as encoded words.
QByteArray addressHeader(const QString& list, const QList<Mailbox>& boxes) {
    // boxes must be the parsed form of the same list, since only one of the two is used.
    if (isPlainAscii(list)) return list.trimmed().toLatin1();
    QByteArrayList parts;
    for (const Mailbox& m : boxes) {
        QByteArray name;
        if (!m.name.isEmpty())
            name = isPlainAscii(m.name) ? '"' + m.name.toLatin1().replace('"', "") + '"' : encodeHeaderText(m.name);
        parts << (name.isEmpty() ? m.address.toLatin1() : name + " <" + m.address.toLatin1() + '>');
    }
    return parts.join(", ");
}

// RFC 2231 form of a file name: UTF-8''%E4%BD%A0.txt
QByteArray extendedParameter(const QString& value) {
    // The listed characters stay as they are, like letters and digits; other UTF-8 bytes become
    // %XX. An apostrophe is encoded as %27 because it separates the parts of this form.
    return "UTF-8''" + QUrl::toPercentEncoding(value, "!#$&+-.^_`|~");
}

void initCurl() {
    static std::once_flag once;
    // The global set-up must come before any handle and should run once, even when several threads
    // send their first mail together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Appends to an slist; the list's owner is updated in place.
bool append(std::unique_ptr<curl_slist, CurlDeleter>& list, const QByteArray& line) {
    // On failure curl returns null and leaves the old list alone, so the owner still frees it.
    curl_slist* l = curl_slist_append(list.get(), line.constData());
    if (!l) return false;
    // For a list that is not empty, curl returns the same head. Without the release, reset() would
    // free the list just extended.
    list.release();
    list.reset(l);
    return true;
}

// Removes the password, also in its base64 forms, from a text for the user.
QString scrub(QString text, const SmtpLogin& login) {
    // Replacing an empty string would put *** between all the characters.
    if (login.password.isEmpty()) return text;
    const QByteArray pw = login.password.toUtf8(), user = login.user.toUtf8();
    // Besides the bare password, these are the AUTH PLAIN forms: NUL, user, NUL, password, without
    // and with the user name in front.
    const QList<QByteArray> forms = {pw, pw.toBase64(), ('\0' + user + '\0' + pw).toBase64(),
                                     (user + '\0' + user + '\0' + pw).toBase64()};
    for (const QByteArray& f : forms) text.replace(QString::fromUtf8(f), QStringLiteral("***"));
    return text;
}

SmtpResult refused(const QString& why) {
    SmtpResult r;
    r.message = why;
    return r;
}

}  // namespace

bool parseAddresses(const QString& list, QStringList* addresses, QString* error) {
    QList<Mailbox> boxes;
    // On failure the caller's list is left untouched. A blank list succeeds with no addresses.
    if (!parseMailboxes(list, &boxes, error)) return false;
    if (addresses) {
        addresses->clear();
        for (const Mailbox& m : boxes) addresses->append(m.address);
    }
    return true;
}

bool isLoopbackHost(const QString& host) {
    const QString h = host.trimmed().toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1") ||
           h == QLatin1String("[::1]");
}

QByteArray encodeHeaderText(const QString& text) {
    if (isPlainAscii(text)) return text.toLatin1();
    // Words of at most 45 bytes (60 in base64), never splitting a character.
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so its four UTF-8 bytes stay in one word.
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray c = text.mid(i, n).toUtf8();
        i += n - 1;
        // Sixteen Chinese characters of 3 bytes each: fifteen fill the 45 bytes, the sixteenth
        // starts a new word. With its 12 characters of framing a word is at most 72 long, within
        // the 75 that RFC 2047 allows.
        if (chunk.size() + c.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += c;
    }
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    // The break and blank fold the header; readers drop the blank between neighbouring encoded
    // words.
    return words.join("\r\n ");
}

SmtpResult sendSmtp(const SmtpServer& server, const SmtpLogin& login, const SmtpMessage& message) {
    // Everything is checked before any connection is made.
    const QString host = server.host.trimmed();
    QUrl url;
    // smtps means TLS from the first byte, not an upgrade of a plain connection.
    url.setScheme(server.transport == Transport::ImplicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(server.port);
    if (host.isEmpty() || !url.isValid() || url.host().isEmpty() || server.port <= 0 || server.port > 65535)
        return refused(QStringLiteral("no valid SMTP server: ") + host);
    if (server.transport == Transport::PlainLoopback && !isLoopbackHost(host))
        return refused(QStringLiteral("SMTP without TLS is only allowed to this machine"));
    // A break would start a new header line. The subject is treated otherwise: its breaks become
    // blanks further down.
    if (hasLineBreak(message.from) || hasLineBreak(message.to))
        return refused(QStringLiteral("a line break in the sender or the recipients"));

    QList<Mailbox> from, to, bcc;
    QString error;
    if (!parseMailboxes(message.from, &from, &error)) return refused(error);
    // The envelope sender and the domain of the Message-ID both come from this one address.
    if (from.size() != 1) return refused(QStringLiteral("the sender must be one address"));
    if (!parseMailboxes(message.to, &to, &error)) return refused(error);
    if (to.isEmpty()) return refused(QStringLiteral("no recipient"));
    for (const QString& b : message.bcc)
        if (!parseMailboxes(b, &bcc, &error)) return refused(error);
    for (const QString& file : message.attachments) {
        QFileInfo info(file);
        if (!info.isFile() || !info.isReadable()) return refused(QStringLiteral("cannot read the attachment ") + file);
    }
    // Required for every transport, this machine included.
    if (login.user.isEmpty() || login.password.isEmpty())
        return refused(QStringLiteral("no account name or password"));

    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return refused(QStringLiteral("the mail transfer could not be prepared"));
    CURL* c = curl.get();
    // Starts empty, so that after a failure it shows whether curl wrote a detailed message.
    char errbuf[CURL_ERROR_SIZE] = {};

    const QByteArray urlText = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray user = login.user.toUtf8(), password = login.password.toUtf8();
    const QByteArray mailFrom = '<' + from.first().address.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps curl from using signals for timeouts, which would upset a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A proxy set in the environment must not catch connections to this machine.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    // Gives up when less than 1 byte a second moves for the stall time. No limit is set on the
    // total, so a large attachment on a slow line can still finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(server.stallTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // The certificate must be valid and must name the host; TLS 1.2 is the lowest version taken,
    // not the only one.
    if (server.transport == Transport::ImplicitTls) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    } else {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    }

    // Envelope: every recipient once, the blind copies included.
    std::unique_ptr<curl_slist, CurlDeleter> rcpt, headers;
    QSet<QString> seen;
    for (const QList<Mailbox>* list : {&to, &bcc})
        for (const Mailbox& m : *list)
            if (!seen.contains(m.address.toLower())) {
                seen.insert(m.address.toLower());
                if (!append(rcpt, '<' + m.address.toUtf8() + '>'))
                    return refused(QStringLiteral("out of memory"));
            }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    QString subject = message.subject;
    subject.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString domain = from.first().address.section(u'@', -1);
    // There is no Bcc line: blind copies are named only in the envelope.
    const QList<QByteArray> headerLines = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + addressHeader(message.from, from),
        "To: " + addressHeader(message.to, to),
        "Subject: " + encodeHeaderText(subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
            QUrl::toAce(domain) + '>',
    };
    for (const QByteArray& h : headerLines)
        if (!append(headers, h)) return refused(QStringLiteral("out of memory"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    // Declared after the handle, so it is freed before it.
    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    const QByteArray body = message.body.toUtf8();
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_data(part, body.constData(), size_t(body.size()));
    curl_mime_type(part, message.html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
    // Base64 keeps UTF-8 text and long lines intact through servers that limit line length or pass
    // only 7 bits.
    curl_mime_encoder(part, "base64");

    QMimeDatabase types;
    for (const QString& file : message.attachments) {
        const QFileInfo info(file);
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        part = curl_mime_addpart(mime.get());
        // curl keeps the path and reads the contents during the transfer, so the file must stay in
        // place until then.
        if (curl_mime_filedata(part, path.constData()) != CURLE_OK)
            return refused(QStringLiteral("cannot read the attachment ") + file);
        curl_mime_type(part, types.mimeTypeForFile(info).name().toLatin1().constData());
        curl_mime_encoder(part, "base64");
        const QString name = info.fileName();
        if (isPlainAscii(name) && !name.contains(u'"')) {
            curl_mime_filename(part, name.toLatin1().constData());
        } else {
            // Clears the name curl took from the path, so that the header built below is the one
            // that gives it.
            curl_mime_filename(part, nullptr);
            // The name is given twice, as encoded words and in the RFC 2231 form. The folds are
            // taken out because this must be a single line.
            curl_slist* h = curl_slist_append(nullptr, ("Content-Disposition: attachment; filename=\"" +
                                                        encodeHeaderText(name).replace("\r\n ", " ") +
                                                        "\"; filename*=" + extendedParameter(name))
                                                           .constData());
            if (!h) return refused(QStringLiteral("out of memory"));
            // The 1 hands the list to the part, which frees it, so it has no owner here.
            curl_mime_headers(part, h, 1);
        }
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    SmtpResult r;
    if (rc == CURLE_OK) {
        r.ok = true;
        return r;
    }
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // An SMTP refusal such as 535 is reported as it is; otherwise curl's own code is used. With a
    // last reply of 220 and a timeout, the code is 28. Curl's codes lie well below 400, so the two
    // do not overlap.
    r.code = reply >= 400 ? int(reply) : int(rc);
    r.message = scrub(QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc)).trimmed(), login);
    return r;
}

}  // namespace zq::mail
