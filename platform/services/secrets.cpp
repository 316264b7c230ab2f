/*
 * Keeps secrets in the desktop keyring or, in the other store, in memory. Each keyring call
 * creates a job and passes it to a helper that turns the asynchronous job into a blocking call
 * with a time limit. The outcome is then mapped to a return value and an error text, where a
 * missing entry is told apart from a failure. A global pointer, set by the scope class, decides
 * which store callers get.
 */
#include "platform/services/secrets.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace zq::services {

namespace {

SecretStore* g_store = nullptr;

struct Outcome {
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString secret;
};

// Runs a keychain job to its end (or the timeout) in a local event loop.
// The job deletes itself when it finishes, also after a timeout.
std::shared_ptr<Outcome> run(QKeychain::Job* job, int timeoutMs, QString* error) {
    // Shared between this function and the slot, so both hold a valid object whichever lets go
    // last.
    auto outcome = std::make_shared<Outcome>();
    if (!QCoreApplication::instance()) {
        // The job was never started and so will not delete itself; this function took ownership of
        // it.
        delete job;
        outcome->done = true;
        outcome->error = QKeychain::OtherError;
        outcome->errorText = QStringLiteral("no application to run the keyring");
        if (error) *error = outcome->errorText;
        return outcome;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The loop is also the context of the connection: once it is destroyed, a job that finishes
    // late no longer reaches this lambda or the dead loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* j) {
        outcome->done = true;
        outcome->error = j->error();
        outcome->errorText = j->errorString();
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->secret = r->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); its quit() would then come before exec() and be lost, so
    // the loop is entered only while the job is open. Other events of the thread are handled
    // during the wait, so callers can be re-entered.
    if (!outcome->done) loop.exec();
    // The time-out ends the wait, not the job, so a write or removal reported as failed here may
    // still take effect later.
    if (!outcome->done) {
        outcome->error = QKeychain::OtherError;
        outcome->errorText = QStringLiteral("the keyring did not answer");
    }
    if (error) *error = outcome->error == QKeychain::NoError ? QString() : outcome->errorText;
    return outcome;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service, int timeoutMs)
    : service_(service), timeoutMs_(timeoutMs) {}

std::optional<QString> KeychainSecretStore::read(const QString& key, QString* error) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    QString reason;
    auto outcome = run(job, timeoutMs_, &reason);
    if (outcome->error == QKeychain::NoError) {
        if (error) error->clear();
        return outcome->secret;
    }
    // An empty error with nullopt means that there is no such entry; a text means that the keyring
    // failed.
    if (error) *error = outcome->error == QKeychain::EntryNotFound ? QString() : reason;
    return std::nullopt;
}

bool KeychainSecretStore::write(const QString& key, const QString& secret, QString* error) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(secret);
    return run(job, timeoutMs_, error)->error == QKeychain::NoError;
}

bool KeychainSecretStore::remove(const QString& key, QString* error) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    auto outcome = run(job, timeoutMs_, error);
    // run() treats a missing entry as an error and has filled in a text, which must be cleared as
    // the key is gone either way.
    if (outcome->error == QKeychain::EntryNotFound) {
        if (error) error->clear();
        return true;
    }
    return outcome->error == QKeychain::NoError;
}

// True when the call must fail. Otherwise it also clears the error, so a read that finds no key
// returns nullopt with an empty error.
bool MemorySecretStore::failed(QString* error) const {
    if (failure_.isEmpty()) {
        if (error) error->clear();
        return false;
    }
    if (error) *error = failure_;
    return true;
}

std::optional<QString> MemorySecretStore::read(const QString& key, QString* error) {
    if (failed(error)) return std::nullopt;
    auto it = items_.constFind(key);
    if (it == items_.constEnd()) return std::nullopt;
    return *it;
}

bool MemorySecretStore::write(const QString& key, const QString& secret, QString* error) {
    if (failed(error)) return false;
    items_.insert(key, secret);
    return true;
}

bool MemorySecretStore::remove(const QString& key, QString* error) {
    if (failed(error)) return false;
    items_.remove(key);
    return true;
}

SecretStore& secretStore() {
    if (g_store) return *g_store;
    static KeychainSecretStore keyring;
    return keyring;
}

// Does not take ownership: store must outlive the scope, and nested scopes must end in reverse
// order.
SecretStoreScope::SecretStoreScope(SecretStore& store) : previous_(g_store) { g_store = &store; }

SecretStoreScope::~SecretStoreScope() { g_store = previous_; }

}  // namespace zq::services
