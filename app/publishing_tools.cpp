/*
 * Ties together three ways of showing a tournament outside the main window: a website folder, a
 * hall display and a small web server for that folder. The menu actions change the publishing
 * folder or the server, and renew_menu then derives the menu's state from these two. The server
 * needs a folder first, and its address feeds the QR code on screen and on the printed pairing
 * sheet. Publishing failures arrive as signals and show in the notice bar until a publication
 * succeeds or the state behind them changes.
 */
#include "app/publishing_tools.h"

#include "app/export.h"
#include "formats/export_documents.h"
#include "app/views/hall_display.h"
#include "app/i18n.h"
#include "app/tournament_editor.h"
#include "app/widgets/resources.h"

#include <qrencode.h>

#include <QBoxLayout>
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QNetworkInterface>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <memory>

namespace quorvane {

QImage qr_code(const QString& text) {
    constexpr int QUIET_ZONE = 4;
    // Version 0 lets the library take the smallest size that fits the text. The result is released
    // with QRcode_free, which the smart pointer does on both ways out.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code) return QImage();
    // The margin counts on both sides: a code 25 modules wide gives an image of 25 + 8 = 33
    // pixels.
    const int side = code->width + 2 * QUIET_ZONE;
    QImage image(side, side, QImage::Format_Mono);
    image.fill(0);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // The lowest bit of a module's byte tells dark from light; the other bits describe its role in
    // the symbol and are masked off.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) image.setPixel(x + QUIET_ZONE, y + QUIET_ZONE, 1);
    return image;
}

QString local_network_address() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) return address.toString();
    return QHostAddress(QHostAddress::LocalHost).toString();
}

QString pairing_sheet_with_address(const Tournament& tournament, const QString& address) {
    int round = tournament.played_rounds();
    Json pairings = Json::array();
    // A pending round is the list of pairings itself and is not yet counted as played, hence the
    // step up: with four rounds played, the sheet is for round 5. A recorded round holds its list
    // under "pairings". With neither, the list stays empty.
    if (const Json* pending = tournament.pending_round()) {
        pairings = *pending;
        ++round;
    } else if (const Json* last = tournament.round(round)) {
        pairings = member(*last, "pairings");
    }
    // The picture is written to memory and embedded as base64, so the HTML needs no image file
    // beside it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qr_code(address).scaled(QSize(200, 200)).save(&buffer, "PNG");
    const QString code = i18n::fill(
        QStringLiteral("<p style=\"margin-top:18px\">%s <b>%s</b></p><img width=\"160\" height=\"160\" src=\"data:image/png;base64,%s\">"),
        {i18n::tr("Pairings and results on your phone:").toHtmlEscaped(), address.toHtmlEscaped(),
         QString::fromLatin1(png.toBase64())});
    QString sheet = QString::fromStdString(pairing_sheet_html(tournament, pairings, round));
    // Placed before the closing body tag, the code follows the boards.
    sheet.insert(sheet.lastIndexOf(QStringLiteral("</body>")), code);
    return sheet;
}

PublishingTools::PublishingTools(QWidget* window, QLayout* toolbar, QBoxLayout* column, QWidget* content)
    : QObject(window), window_(window) {
    button_ = new QToolButton(toolbar->parentWidget());
    button_->setObjectName("Publish");
    button_->setPopupMode(QToolButton::InstantPopup);
    // An icon only, as Undo and Redo: the toolbar's narrowest layout keeps its width.
    button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button_->setIcon(QIcon(resource_path({"icons", "publish.svg"})));
    button_->setIconSize(QSize(20, 20));
    button_->setMinimumHeight(30);
    menu_ = new QMenu(button_);
    choose_action_ = menu_->addAction(QString(), this, &PublishingTools::choose_folder);
    stop_action_ = menu_->addAction(QString(), this, [this] {
        publishing_.stop_publishing();
        notice_->hide();
        renew_menu();
    });
    menu_->addSeparator();
    hall_action_ = menu_->addAction(QString(), this, &PublishingTools::open_hall_display);
    serve_action_ = menu_->addAction(QString());
    serve_action_->setCheckable(true);
    // Listens to triggered, which only the user's click emits. The setChecked in renew_menu emits
    // toggled, so it does not start or stop the server again. After a failed start, renew_menu has
    // already taken the check mark away.
    connect(serve_action_, &QAction::triggered, this, [this](bool on) {
        if (!on) {
            stop_server();
            return;
        }
        if (const auto failure = start_server()) {
            notice_text_->setText(*failure);
            notice_->show();
        } else {
            show_server_address();
        }
    });
    address_action_ = menu_->addAction(QString(), this, &PublishingTools::show_server_address);
    button_->setMenu(menu_);
    toolbar->addWidget(button_);

    notice_ = new QFrame(column->parentWidget());
    notice_->setObjectName("publish_notice");
    notice_->setStyleSheet(QStringLiteral("QFrame#publish_notice { background-color: #f3c969; }"
                                          "QFrame#publish_notice QLabel { color: #1d1d1d; }"));
    auto* row = new QHBoxLayout(notice_);
    notice_text_ = new QLabel(notice_);
    notice_text_->setObjectName("publish_notice_text");
    notice_text_->setWordWrap(true);
    row->addWidget(notice_text_, 1);
    auto* again = new QPushButton(notice_);
    again->setObjectName("publish_notice_button");
    row->addWidget(again);
    connect(again, &QPushButton::clicked, &publishing_, &SitePublishing::republish);
    // indexOf gives -1 when the content is not in the column; the notice then goes to the top.
    column->insertWidget(std::max(0, column->indexOf(content)), notice_);
    notice_->hide();

    connect(&publishing_, &SitePublishing::failed, this, &PublishingTools::show_failure);
    connect(&publishing_, &SitePublishing::published, notice_, &QWidget::hide);
    // The actions and the notice button were made without text and get it here, so this must
    // follow the creation of all of them.
    retranslate();
}

// The window's widgets are gone by now; only the server is left to stop.
PublishingTools::~PublishingTools() { server_.reset(); }

// The server and the hall display belong to the previous tournament and end before the editor is
// exchanged. The menu comes last because it reads the folder that publishing_ holds for the new
// one.
void PublishingTools::follow(TournamentEditor* editor) {
    stop_server();
    if (hall_) hall_->close();
    editor_ = editor;
    notice_->hide();
    publishing_.follow(editor);
    renew_menu();
}

void PublishingTools::retranslate() {
    button_->setText(i18n::tr("Publish"));
    button_->setToolTip(i18n::fill(QStringLiteral("%s: %s"),
                                   {i18n::tr("Publish"),
                                    i18n::tr("The tournament's website, the hall display and the server for the players' phones")}));
    stop_action_->setText(i18n::tr("Stop publishing"));
    hall_action_->setText(i18n::tr("Hall display"));
    serve_action_->setText(i18n::tr("Serve on the local network"));
    address_action_->setText(i18n::tr("Show the address…"));
    // Found by the object name given in the constructor; the two must stay the same.
    notice_->findChild<QPushButton*>("publish_notice_button")->setText(i18n::tr("Publish again"));
    renew_menu();
}

void PublishingTools::set_enabled(bool enabled) { button_->setEnabled(enabled); }

void PublishingTools::renew_menu() {
    const QString folder = publishing_.folder();
    choose_action_->setText(folder.isEmpty() ? i18n::tr("Publish to a folder…")
                                             : i18n::fill(i18n::tr("Publishing to %s — change…"), {folder}));
    stop_action_->setEnabled(!folder.isEmpty());
    // Stays enabled while a server runs, even without a folder, so that it can still be switched
    // off.
    serve_action_->setEnabled(!folder.isEmpty() || server_);
    serve_action_->setChecked(server_ != nullptr);
    address_action_->setEnabled(server_ != nullptr);
}

void PublishingTools::choose_folder() {
    if (!editor_) return;
    const QString folder = QFileDialog::getExistingDirectory(window_, i18n::tr("Publish the website to"),
                                                             publishing_.folder());
    // Cancelling the dialog returns an empty path and leaves the present folder as it was.
    if (folder.isEmpty()) return;
    publishing_.publish_to(folder, i18n::current());
    renew_menu();
}

HallDisplay* PublishingTools::open_hall_display() {
    if (!editor_) return nullptr;
    // The QPointer turns null when the display is deleted, so a new one is made then; otherwise
    // the existing one is shown again.
    if (!hall_) hall_ = new HallDisplay(*editor_, window_);
    // With a second screen, that is the hall's: the display fills it at once.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != window_->screen()) {
            hall_->show_on(screen);
            return hall_;
        }
    hall_->show();
    hall_->raise();
    return hall_;
}

std::optional<QString> PublishingTools::start_server() {
    // Frees the port of a running server first, so that the search below can take it again.
    stop_server();
    const QString folder = publishing_.folder();
    if (folder.isEmpty()) return i18n::tr("Choose the folder to publish to first.");
    auto server = std::make_unique<site::SiteServer>(folder.toStdString());
    for (int port = FIRST_PORT; port < FIRST_PORT + PORTS_TRIED; ++port) {
        // A start that returns something has failed, and the next port is tried. The server
        // becomes the member only once it listens, so a non-null server_ means the site is being
        // served.
        if (server->start("0.0.0.0", port)) continue;
        server_ = std::move(server);
        served_address_ = QStringLiteral("http://%1:%2/").arg(local_network_address()).arg(port);
        renew_menu();
        return std::nullopt;
    }
    renew_menu();
    // The last port named is the last one tried: from 8080 with ten tries, that is 8089.
    return i18n::fill(i18n::tr("The website could not be served: no port from %s to %s is free."),
                      {QString::number(FIRST_PORT), QString::number(FIRST_PORT + PORTS_TRIED - 1)});
}

// May be called with no server running: the reset then does nothing and the menu is merely
// renewed.
void PublishingTools::stop_server() {
    server_.reset();
    served_address_.clear();
    renew_menu();
}

QString PublishingTools::server_address() const { return served_address_; }

void PublishingTools::show_server_address() {
    if (!server_) return;
    QDialog dialog(window_);
    dialog.setObjectName("server_address");
    dialog.setWindowTitle(i18n::tr("The website on the local network"));
    auto* column = new QVBoxLayout(&dialog);
    auto* explanation = new QLabel(i18n::tr("Players open this address on a phone in the hall's network, or scan the code:"), &dialog);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    auto* address = new QLabel(served_address_, &dialog);
    address->setObjectName("server_address_text");
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont large = address->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    address->setFont(large);
    address->setAlignment(Qt::AlignCenter);
    column->addWidget(address);
    const QImage code = qr_code(served_address_);
    auto* picture = new QLabel(&dialog);
    picture->setObjectName("server_address_code");
    // Eight pixels a module: an image of 33 by 33 becomes 264 by 264. The whole factor keeps the
    // modules equally large.
    picture->setPixmap(QPixmap::fromImage(code.scaled(code.size() * 8)));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (editor_) {
        QPushButton* print = buttons->addButton(i18n::tr("Print with the pairings…"), QDialogButtonBox::ActionRole);
        print->setObjectName("print_pairings_with_address");
        // Capturing the local dialog by reference holds because exec below returns only after it
        // closes, and the button goes with it.
        connect(print, &QPushButton::clicked, &dialog, [this, &dialog] {
            print_html(&dialog, pairing_sheet_with_address(editor_->tournament(), served_address_), i18n::tr("Pairings"));
        });
    }
    column->addWidget(buttons);
    dialog.exec();
}

void PublishingTools::show_failure(const QString& folder, const QString& message) {
    notice_text_->setText(i18n::fill(
        i18n::tr("The website could not be published to %s: %s. It is tried again on the next change."),
        {folder, message}));
    notice_->show();
}

}  // namespace quorvane
