#include "service/session.h"

#include "core/windows1250.h"
#include "service/busy_frame.h"
#include "service/data_limit.h"
#include "service/form_encoding.h"
#include "service/login_redirect.h"
#include "service/service_requests.h"
#include "service/service_texts.h"
#include "service/transfer_rule.h"

#include <QScopedValueRollback>
#include <utility>

namespace {

constexpr int kOk = 200;

// An answer of the service itself that is not the figures: a redirect (to the
// login, say) or a refusal of the request.
bool refusesTheSession(int status) {
    return status >= 300 && status < 500;
}

QString cannotSend(const QString& nick) {
    return QStringLiteral("Přezdívka „%1“ nebo heslo obsahuje znaky, které nelze službě Snimora "
                          "poslat. Přidejte účet znovu a zadejte je bez nich.")
        .arg(nick);
}

} // namespace

Session::Session(Parts parts) : p_(parts), choice_(parts.accounts) {
    p_.login.onRedirect = [this](const QByteArray& location) {
        return HTTPloginRedirect(location);
    };
    choice_.load();
}

void Session::showError(const QString& text) {
    p_.seams.messages.show(
        {text, kErrorCaption, platform::MessageIcon::None, platform::MessageButtons::Ok});
}

std::optional<QString> Session::logIn(LoginTarget target) {
    if (!PrihlasUzivatele(target))
        return std::nullopt;
    return p_.state.Prezdivka;
}

bool Session::PrihlasUzivatele(LoginTarget target) {
    RunState& s = p_.state;
    const bool chosenAccount = !target.isNewAccount();
    failureReported_ = false;
    // The session being made belongs to the account being added, which the
    // figures' fetch must not replace by a login of the chosen one.
    const QScopedValueRollback adding(addingAccount_, addingAccount_ || !chosenAccount);
    int slot = target.slot;
    QString nick;
    QString password;
    if (chosenAccount) {
        slot = choice_.chosen();
        if (slot < 0)
            return false;
        nick = p_.accounts.nick(slot);
        password = p_.accounts.password(slot);
    }

    if (s.Prezdivka != nick)
        s.Sessid.clear(); // the session of another account
    s.Prezdivka = nick;
    if (!s.Sessid.isEmpty()) {
        if (checkSession() == Check::Aborted)
            return false;
        if (!s.Sessid.isEmpty())
            return true;
    }

    p_.seams.cursor.setHourglass(true);
    p_.seams.pump.processPendingEvents();
    s.Sessid.clear();
    s.DatovyLimitCelkem = -1;
    s.DatovyLimitPreneseno = -1;
    p_.windows.showLoggedOut();

    for (;;) {
        // A program that is ending asks nobody for a password any more.
        if (ending())
            break;
        if (password.isEmpty()) {
            const std::optional<SessionWindow::LoginAnswer> answer =
                p_.windows.askForLogin(nick, chosenAccount);
            if (!answer)
                break;
            password = answer->password;
            nick = answer->nick;
            s.Prezdivka = nick;
            if (answer->remember)
                remember(slot, password);
        }
        // A nick the code page cannot carry would reach the service changed.
        if (!fitsWindows1250(nick) || !fitsWindows1250(password)) {
            showError(cannotSend(nick));
            failureReported_ = true;
            break;
        }
        sendLogin(nick, password);
        if (p_.login.Tag == platform::CompletionState::Failed) {
            failureReported_ = true; // the transfer rule's message
            break;
        }
        if (!s.Sessid.isEmpty()) {
            p_.windows.showLoggedIn(nick, OdkazSluzby(PageKind::PublicPage, true));
            break;
        }
        showError(kLoginRefused);
        password.clear();
    }

    if (!chosenAccount && !s.Sessid.isEmpty() && checkSession() == Check::Aborted)
        s.Sessid.clear();
    if (!s.Sessid.isEmpty() && !ending())
        NactiDatovyLimit();
    p_.seams.cursor.setHourglass(false);
    return !s.Sessid.isEmpty();
}

void Session::remember(int slot, const QString& password) {
    const QString error = p_.accounts.rememberPassword(slot, password);
    if (!error.isEmpty())
        showError(QStringLiteral("Heslo se nepodařilo bezpečně uložit, zapamatováno nebude.\n") +
                  error);
}

void Session::sendLogin(const QString& nick, const QString& password) {
    const QByteArray body = "js=0&name=" + KodujHodnotu(nick).toLatin1() +
                            "&pass=" + KodujHodnotu(password).toLatin1() + "&x=1&y=1";
    BusyFrame frame(p_.window, p_.seams.pump);
    transfer(p_.login, platform::HttpRequest::postLines(service_requests::kLoginPath, {body}),
             service_requests::login(), p_.seams.messages);
    waitForCompletion(p_.login);
}

bool Session::HTTPloginRedirect(const QByteArray& location) {
    const LoginRedirect redirect = readLoginRedirect(location);
    if (redirect.kind == LoginRedirect::Kind::Unreadable)
        return false;
    if (redirect.kind == LoginRedirect::Kind::Session)
        p_.state.Sessid = redirect.sessid;
    p_.login.Tag = platform::CompletionState::Completed;
    return true;
}

void Session::showLimitFailure(const QString& text) {
    showError(text);
    failureReported_ = true;
    p_.windows.showDataLimitReloadLink(text);
}

bool Session::ending() const {
    return p_.seams.application.quitRequested();
}

Session::Check Session::checkSession() {
    const TransferResult result = transfer(p_.test,
                                           platform::HttpRequest::get(service_requests::sessionPath(
                                               p_.state.Sessid, "/export/init.php")),
                                           service_requests::sessionCheck(), p_.seams.messages);
    // The program is ending: nothing vouches for the session any more, and
    // no new one is made.
    if (result.aborted) {
        p_.state.Sessid.clear();
        return Check::Aborted;
    }
    // The client was still at a check of its own: that check decides, not
    // this refusal, which never reached the service.
    if (result.clientBusy)
        return Check::Done;
    // A failure without any answer leaves the status of the previous one.
    if (!result.succeeded && p_.test.lastStatus() != kOk)
        p_.state.Sessid.clear();
    return Check::Done;
}

bool Session::NactiDatovyLimit() {
    RunState& s = p_.state;
    failureReported_ = false;
    // A successful login whose own fetch failed leaves the figures unknown:
    // that is no figure fetched, whatever the login's result.
    if (s.Sessid.isEmpty())
        return PrihlasUzivatele() && s.DatovyLimitCelkem != -1;

    TransferPolicy policy = service_requests::dataLimit();
    const QString failure = std::exchange(policy.failureMessage, QString()); // said below
    TransferResult result;
    bool sessionRefused = false;
    {
        BusyFrame frame(p_.window, p_.seams.pump);
        result = transfer(p_.limit,
                          platform::HttpRequest::get(
                              service_requests::sessionPath(s.Sessid, "/export/limit.php")),
                          policy, p_.seams.messages);
        // aborted: the program is ending, and nothing more is said.
        const bool failed = !result.succeeded && !result.aborted;
        // Only this request's own answer tells: the client's last status may
        // be that of an earlier one when no answer came at all.
        sessionRefused =
            failed && !renewingSession_ && !addingAccount_ && refusesTheSession(result.status);
        if (failed && !sessionRefused)
            showLimitFailure(failure);
    }
    if (sessionRefused) {
        // The service answered without the figures: perhaps it has ended the
        // session, which the check tells. A new login then fetches them itself;
        // only one per call, so a service that refuses every session ends here.
        if (checkSession() == Check::Aborted)
            return false;
        if (s.Sessid.isEmpty()) {
            const QScopedValueRollback once(renewingSession_, true);
            return PrihlasUzivatele() && s.DatovyLimitCelkem != -1;
        }
        showLimitFailure(failure);
    }

    const std::optional<DataLimitFigures> figures = parseDataLimit(result.body);
    if (!figures) {
        if (result.succeeded)
            p_.windows.hideDataLimit();
        return false;
    }
    s.DatovyLimitCelkem = figures->limit;
    s.DatovyLimitPreneseno = figures->transferred;
    p_.windows.showDataLimitFigures(dataLimitCaption(*figures), figures->reached());
    return true;
}

QString Session::OdkazSluzby(PageKind kind, bool bezObnovy) {
    // A page that acts for the user needs a session that still works.
    if (!p_.state.Sessid.isEmpty() && !bezObnovy)
        PrihlasUzivatele();
    return serviceAddress(
        kind, {p_.hosts, p_.state.Sessid, p_.state.Prezdivka, p_.windows.chosenAlbumId()});
}

void Session::OtevriOdkaz(PageKind kind) {
    // The refresh of the session pumps events: a second click on a link must
    // find the window busy, not start a check of its own.
    const BusyState busy(p_.window);
    const QString address = OdkazSluzby(kind, false);
    // The session check was cut short because the program is ending.
    if (ending())
        return;
    if (address.isEmpty()) {
        showError(QStringLiteral("Tento odkaz není definován."));
        return;
    }
    if (!p_.seams.browser.open(address))
        showError(pageNotOpenedText(address));
}
