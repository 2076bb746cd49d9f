// The window's "Publish" button: the tournament website kept up to date in a folder,
// the hall display, and the server that gives the website to the phones in the hall,
// with a notice over the views while publishing fails.
#pragma once

#include "site/site_server.h"
#include "app/site_publishing.h"
#include "document/tournament.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QBoxLayout;
class QFrame;
class QLabel;
class QLayout;
class QMenu;
class QToolButton;

namespace quorvane {

class HallDisplay;
class TournamentEditor;

// The QR code of a text, one pixel a module with a quiet zone of four; null when it cannot be made.
QImage qr_code(const QString& text);
// The address the phones in the hall reach this machine at: its first IPv4 address that
// is not the loopback one, else the loopback one.
QString local_network_address();
// The pairing sheet of the round being played (else the last one recorded) with the
// address of the website and its QR code under the boards, as HTML for printing.
QString pairing_sheet_with_address(const Tournament& tournament, const QString& address);

class PublishingTools : public QObject {
    Q_OBJECT
public:
    // Ports tried for the server, one after the other.
    static constexpr int FIRST_PORT = site::DEFAULT_SERVER_PORT;
    static constexpr int PORTS_TRIED = 10;

    // The button goes at the end of `toolbar`, the notice above `content` in `column`.
    PublishingTools(QWidget* window, QLayout* toolbar, QBoxLayout* column, QWidget* content);
    ~PublishingTools() override;

    // Works on this tournament from now on; the server of the previous one stops.
    void follow(TournamentEditor* editor);
    void retranslate();
    void set_enabled(bool enabled);

    void choose_folder();
    HallDisplay* open_hall_display();
    // Serves the publishing folder; the reason when it cannot.
    std::optional<QString> start_server();
    void stop_server();
    // "http://192.168.1.20:8080/" while serving, else empty.
    QString server_address() const;
    void show_server_address();

    SitePublishing& publishing() { return publishing_; }
    QToolButton* button() const { return button_; }
    QFrame* notice() const { return notice_; }

private:
    void show_failure(const QString& folder, const QString& message);
    void renew_menu();

    QWidget* window_;
    TournamentEditor* editor_ = nullptr;
    SitePublishing publishing_;
    std::unique_ptr<site::SiteServer> server_;
    QString served_address_;
    QPointer<HallDisplay> hall_;
    QToolButton* button_;
    QMenu* menu_;
    QAction* choose_action_;
    QAction* stop_action_;
    QAction* hall_action_;
    QAction* serve_action_;
    QAction* address_action_;
    QFrame* notice_;
    QLabel* notice_text_;
};

}  // namespace quorvane
