/*
 * Builds the About page: a centred column with the program's name, its version and a button that
 * asks the web site for a newer version, above a group box holding the donation text and a heart
 * button that opens the donation page. The web addresses are given at construction and can be
 * replaced with setAddresses. Once followLanguage is called, the donation text is reloaded at once
 * and again on every change of language. Every click is wrapped in guarded from ActionGuard. Links
 * in the donation text are not followed by the browser itself but handed to openLink.
 */
#include "shell/AboutPage.h"

#include "common/MessageText.h"
#include "common/Preferences.h"
#include "rtf/Rtf.h"
#include "shell/VersionCheck.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/DrawnIcon.h"
#include "widgets/FormTranslation.h"
#include "widgets/LinkOpening.h"
#include "widgets/Seam.h"
#include "widgets/WidgetTools.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The smallest size the centred column gets inside the page; KeepCenteredAtLeast receives it as
// 520 x 420.
constexpr int CenterWidth = 520;
constexpr int CenterHeight = 420;

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The donation button's picture: a red heart.
QIcon heartIcon()
{
    // The path is mirrored about x = 24: the left lobe runs from the point (24, 42) up to (13.5,
    // 7.5) and down into the notch at (24, 15), and the right lobe repeats it with x replaced by
    // 48 - x, for example 3 becoming 45.
    return DrawnIcon([](QPainter& painter) {
        QPainterPath heart(QPointF(24, 42));
        heart.cubicTo(QPointF(3, 27), QPointF(3, 9), QPointF(13.5, 7.5));
        heart.cubicTo(QPointF(19.5, 6.75), QPointF(23.25, 10.5), QPointF(24, 15));
        heart.cubicTo(QPointF(24.75, 10.5), QPointF(28.5, 6.75), QPointF(34.5, 7.5));
        heart.cubicTo(QPointF(45, 9), QPointF(45, 27), QPointF(24, 42));
        painter.fillPath(heart, QColor(210, 40, 60));
    });
}

} // namespace

WebAddresses WebAddresses::ofThisBuild()
{
    return {QUrl(QStringLiteral(KELVANA_VERSION_FILE_URL)), QUrl(QStringLiteral(KELVANA_SETUP_URL)),
            donationPage(QStringLiteral(KELVANA_DONATION_ACCOUNT))};
}

QUrl WebAddresses::donationPage(const QString& account)
{
    // The account is percent-encoded so that a character such as & or = inside it cannot end the
    // business parameter; for example "a&b" becomes "a%26b". The other parameters are fixed.
    const QString parameters =
        QStringLiteral("business=") + QString::fromLatin1(QUrl::toPercentEncoding(account)) +
        QStringLiteral("&item_name=Kelvana+Donation&no_note=1&tax=0&currency_code=USD");
    // In strict mode QUrl does not correct a malformed string but gives an invalid URL instead.
    return QUrl(QStringLiteral("https://www.paypal.com/xclick/") + parameters, QUrl::StrictMode);
}

AboutPage::AboutPage(const WebAddresses& addresses, QWidget* parent) : QWidget(parent), m_addresses(addresses)
{
    setObjectName(QStringLiteral("pnlAbout"));
    auto* center = new QWidget(this);
    center->setObjectName(QStringLiteral("pnlAboutCenter"));
    auto* layout = new QVBoxLayout(center);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildHeading());
    // The heading keeps its natural height; the stretch factor of 1 gives the donation box all the
    // height that is left.
    layout->addWidget(buildDonationBox(), 1);
    KeepCenteredAtLeast(this, center, QSize(CenterWidth, CenterHeight));
}

QWidget* AboutPage::buildHeading()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    auto* name = namedLabel(QStringLiteral("lblProgramName"), QStringLiteral("Kelvana"), box);
    QFont nameFont = name->font();
    // Twice the label's default point size, so 9 points becomes 18.
    nameFont.setPointSize(nameFont.pointSize() * 2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    MarkAsShowingData(*name); // the program's name in every language
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(
        namedLabel(QStringLiteral("lblDescription"), QStringLiteral("A personal diary for the desktop"), box),
        0, Qt::AlignHCenter);
    auto* versionRow = new QHBoxLayout;
    // The stretches on both sides keep the caption and the number together as a pair in the middle
    // of the row.
    versionRow->addStretch(1);
    versionRow->addWidget(namedLabel(QStringLiteral("lblVersion"), QStringLiteral("Version"), box));
    auto* number = namedLabel(QStringLiteral("lblVersionNumber"), QString::fromLatin1(Version), box);
    MarkAsShowingData(*number);
    versionRow->addWidget(number);
    versionRow->addStretch(1);
    layout->addLayout(versionRow);
    m_checkVersion = new QPushButton(QStringLiteral("Online check for latest version"), box);
    m_checkVersion->setObjectName(QStringLiteral("btnCheckVersion"));
    connect(m_checkVersion, &QPushButton::clicked, this, guarded(this, &AboutPage::btnCheckVersionClick));
    layout->addWidget(m_checkVersion, 0, Qt::AlignHCenter);
    return box;
}

QWidget* AboutPage::buildDonationBox()
{
    auto* box = new QGroupBox(QStringLiteral("Donation"), this);
    box->setObjectName(QStringLiteral("gbxDonations"));
    auto* layout = new QHBoxLayout(box);
    m_donations = new QTextBrowser(box);
    m_donations->setObjectName(QStringLiteral("redDonations"));
    MarkAsShowingData(*m_donations); // the donation file's text
    // The browser neither navigates nor opens links itself; each click reaches
    // redDonationsURLClick through anchorClicked.
    m_donations->setOpenLinks(false);
    m_donations->setAccessibleName(box->title().trimmed());
    connect(m_donations, &QTextBrowser::anchorClicked, this, guarded(this, &AboutPage::redDonationsURLClick));
    layout->addWidget(m_donations, 1);
    auto* donate = new QToolButton(box);
    donate->setObjectName(QStringLiteral("btnPayPal"));
    donate->setIcon(heartIcon());
    donate->setIconSize(QSize(32, 32));
    NameByHint(donate, QStringLiteral("Make a donation"));
    connect(donate, &QToolButton::clicked, this, guarded(this, &AboutPage::btnPayPalClick));
    // Top alignment keeps the button beside the first lines of the text instead of centring it
    // along the box's height.
    layout->addWidget(donate, 0, Qt::AlignTop);
    return box;
}

void AboutPage::loadDonationText(const QString& file)
{
    // The text is emptied first, so a missing or unreadable file leaves the box empty rather than
    // showing the previous language's text.
    m_donations->clear();
    QFile text(file);
    if (text.open(QIODevice::ReadOnly))
        Rtf::read(text.readAll(), *m_donations->document());
}

void AboutPage::followLanguage(const Preferences& preferences, const QString& textsFolder)
{
    // The folder is copied into the lambda because the lambda runs again on every languageChanged.
    // The preferences are the sender of that signal, so they exist whenever it runs.
    const auto showDonationText = [this, &preferences, textsFolder] {
        // Exactly "German.lng" has the German text; every other name, in any letter case, the other.
        const QString file = preferences.languageFile() == QLatin1String("German.lng")
                                 ? QStringLiteral("Spenden.rtf")
                                 : QStringLiteral("Donation.rtf");
        loadDonationText(textsFolder + file);
    };
    connect(&preferences, &Preferences::languageChanged, this, showDonationText);
    // Called once now for the language already in effect; the connection covers later changes.
    showDonationText();
}

void AboutPage::btnCheckVersionClick()
{
    // The window stays usable while the site answers; a second check waits for the first.
    m_checkVersion->setEnabled(false);
    const VersionCheck::Result result = VersionCheck::check(m_addresses.versionFile, QByteArray(Version));
    m_checkVersion->setEnabled(true);
    switch (result.outcome) {
    case VersionCheck::Outcome::Latest:
        MessageDialog(Message(QStringLiteral("GotLatestVersion")), QString(), QStringLiteral("i"));
        break;
    case VersionCheck::Outcome::Newer:
        // Only this case acts on the dialog's answer. The site's reply, as shownAnswer renders it,
        // fills the placeholder of the NewerVersion message, and a true answer opens the setup
        // address.
        if (MessageDialog(FillPlaceholder(Message(QStringLiteral("NewerVersion")),
                                          VersionCheck::shownAnswer(result.body)),
                          QString(), QStringLiteral("c")))
            Seam::openUrl(m_addresses.setup);
        break;
    case VersionCheck::Outcome::NoConnection:
        MessageDialog(Message(QStringLiteral("NoConnection")), QString(), QStringLiteral("i"));
        break;
    }
}

void AboutPage::redDonationsURLClick(const QUrl& link)
{
    // The link is passed as text, so openLink decides how it is opened.
    openLink(link.toString());
}

void AboutPage::btnPayPalClick()
{
    // The address is the one built from the build's donation account, unless setAddresses replaced
    // it.
    Seam::openUrl(m_addresses.donation);
}
