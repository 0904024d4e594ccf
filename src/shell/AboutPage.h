#pragma once

#include <QUrl>
#include <QWidget>

class Preferences;
class QLabel;
class QPushButton;
class QTextBrowser;

// Where the program's web site keeps the version file, the newest setup and the donation page;
// settings of the build.
struct WebAddresses
{
    QUrl versionFile;
    QUrl setup;
    QUrl donation;

    static WebAddresses ofThisBuild();
    // The donation page for an account: a single payment, its parameters following the path.
    static QUrl donationPage(const QString& account);
};

// The About page pnlAbout: the program's name and version, the check for a newer version and
// the donation box.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    // Set by the build (KELVANA_VERSION in CMakeLists.txt), which gives the package the same.
    static constexpr const char* Version = KELVANA_VERSION;

    AboutPage(const WebAddresses& addresses, QWidget* parent);

    void setAddresses(const WebAddresses& addresses) { m_addresses = addresses; }
    // Empties the donation text and fills it from the rich-text file when it exists.
    void loadDonationText(const QString& file);
    // The donation text of the preferences' language, from the folder of texts, from now on.
    void followLanguage(const Preferences& preferences, const QString& textsFolder);

public slots:
    void btnCheckVersionClick();
    void btnPayPalClick();
    // A link of the donation text: the desktop opens it.
    void redDonationsURLClick(const QUrl& link);

private:
    QWidget* buildHeading();
    QWidget* buildDonationBox();

    WebAddresses m_addresses;
    QPushButton* m_checkVersion = nullptr;
    QTextBrowser* m_donations = nullptr;
};
