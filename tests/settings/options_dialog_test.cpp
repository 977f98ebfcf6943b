// The options dialog and its six pages, driven like a user on real widgets.
#include "settings/ui/options_dialog.h"

#include "settings/options_store.h"
#include "tests/settings/option_dialog_helpers.h"
#include "tests/settings/qstring_printer.h"
#include "tests/settings/temp_home.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using namespace option_dialog;
using platform::MessageAnswer;

// Fixture that gives each test a record equal to the defaults. The dialog under test takes
// m_record, fills its pages from it when constructed and writes back to the same object when OK is
// accepted, so a test sets the record's fields first, builds the dialog next, and then drives
// controls found by page and numeric id. Results are checked on the widgets while the dialog lives
// and on the record afterwards, mostly through DifferingFields, which lists the names of the
// fields in which two records differ.
class OptionDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetOptions(m_defaults);
    m_record = m_defaults;
  }

  // Needs the page as well as the id because ids repeat between pages: 1010 is used on the output,
  // format, compress and fonts pages. click() works on a page that is not showing, but does
  // nothing on a disabled button, so the order of clicks matters.
  static void Click(QWidget& dialog, const char* page, int id) {
    Control<QAbstractButton>(dialog, page, id)->click();
  }
  // For the buttons that belong to the dialog itself and not to a page: 1 accepts, 2 rejects and
  // 201 asks whether to load the defaults.
  static void ClickDialogButton(QWidget& dialog, int id) { Control<QAbstractButton>(&dialog, id)->click(); }

  // Declared first, so it is constructed before the records and before SetUp runs, and is
  // destroyed after them.
  TempHome m_home;
  // The baseline for comparisons; tests change m_record or a copy and leave this one as SetUp
  // filled it.
  OptionParams m_defaults;
  OptionParams m_record;
};

// Expected state of one check box, radio button or push button. For a push button, checked is
// simply false.
struct ButtonState {
  const char* page;
  int id;
  bool checked;
  bool enabled;
};

// Expected text of one combo box or line edit. A disabled control still has its text checked,
// because its value is stored as well.
struct TextState {
  const char* page;
  int id;
  QString text;
  bool enabled;
};

// Uses EXPECT, so one wrong row does not hide the rows after it; the page and id in the message
// tell which row failed.
void ExpectButtons(QWidget& dialog, std::initializer_list<ButtonState> states) {
  for (const ButtonState& s : states) {
    auto* button = Control<QAbstractButton>(dialog, s.page, s.id);
    EXPECT_EQ(button->isChecked(), s.checked) << "page " << s.page << " control " << s.id;
    EXPECT_EQ(button->isEnabled(), s.enabled) << "page " << s.page << " control " << s.id;
  }
}

void ExpectTexts(QWidget& dialog, std::initializer_list<TextState> states) {
  for (const TextState& s : states) {
    QWidget* control = Control<QWidget>(dialog, s.page, s.id);
    // Null when the control is not a combo box. It must then be a line edit, because the second
    // cast is dereferenced without a check.
    const auto* combo = qobject_cast<QComboBox*>(control);
    const QString text = combo ? combo->currentText() : qobject_cast<QLineEdit*>(control)->text();
    EXPECT_EQ(text, s.text) << "page " << s.page << " control " << s.id;
    EXPECT_EQ(control->isEnabled(), s.enabled) << "page " << s.page << " control " << s.id;
  }
}

// Three passes over one record: the question answered No, then Yes followed by Cancel, then Yes
// followed by OK. Only the last may change the record.
TEST_F(OptionDialogTest, SetDefaultShowsTheDefaultsAndOnlyOkStoresThem) {
  // Each value set here differs from its default, so a control that kept the old value after a
  // reset would show up in the tables below.
  m_record.outputFolderChoice = 1;
  m_record.outputFolder = QStringLiteral("/srv/reports/");
  m_record.compatibility = 0;
  m_record.autoRotatePages = 2;
  m_record.resolution = 5;
  m_record.preserveOverprintSettings = 0;
  m_record.compressColorImages = 0;
  m_record.resampleGreyImages = 1;
  m_record.monoImageCompression = 2;
  m_record.subsetFonts = 0;
  m_record.subsetPercent = 42;
  m_record.colorModel = 2;
  m_record.useSecurity = 1;
  m_record.encryptionLevel = 0;
  m_record.userPassword = QStringLiteral("x1");
  // A copy, since the dialog works on m_record itself and a comparison with the same object would
  // prove nothing.
  const OptionParams before = m_record;
  // Stands in for the message box and replies No until Answer changes the reply; without it the
  // click on 201 would wait for a user.
  MessageRecorder messages(MessageAnswer::No);

  {
    OptionsDialog dialog(m_record);
    ClickDialogButton(dialog, 201);
    // ASSERT and not EXPECT, because the following lines index requests[0].
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Gridscribe Pro"));
    EXPECT_EQ(messages.requests[0].text,
              QStringLiteral("Are you sure you want to set the options to the dafault values?"));
    EXPECT_EQ(messages.requests[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(messages.requests[0].icon, platform::MessageIcon::None);
    // Answered No: the pages still show the record.
    ExpectButtons(dialog, {{kSecurityPage, 1019, true, true}, {kOutputPage, 1010, true, true}});

    messages.Answer(MessageAnswer::Yes);
    ClickDialogButton(dialog, 201);
    // The enabled column follows from the defaults: with the folder choice at 0 the browse button
    // 1008 is off, and with security off its level and permission controls are off. They still
    // show their values, for example 1003 checked because the default level is 1.
    ExpectButtons(dialog, {
                              {kOutputPage, 1009, true, true},     {kOutputPage, 1010, false, true},
                              {kOutputPage, 1008, false, false},   {kOutputPage, 1006, false, true},
                              {kCompressPage, 1025, true, true},   {kCompressPage, 1026, true, true},
                              {kCompressPage, 1027, false, true},  {kCompressPage, 1015, true, true},
                              {kCompressPage, 1016, false, true},  {kCompressPage, 1020, true, true},
                              {kCompressPage, 1021, false, true},  {kFontsPage, 1010, true, true},
                              {kFontsPage, 1011, true, true},      {kColorsPage, 1011, false, true},
                              {kColorsPage, 1012, false, true},    {kColorsPage, 1013, false, true},
                              {kColorsPage, 1014, false, true},    {kSecurityPage, 1019, false, true},
                              {kSecurityPage, 1002, false, false}, {kSecurityPage, 1003, true, false},
                              {kSecurityPage, 1015, false, false}, {kSecurityPage, 1017, true, false},
                              {kSecurityPage, 1016, false, false}, {kSecurityPage, 1018, false, false},
                              {kSecurityPage, 1020, true, false},  {kSecurityPage, 1022, true, false},
                              {kSecurityPage, 1021, true, false},  {kSecurityPage, 1023, true, false},
                          });
    // With resampling off, only the three method lists (1010, 1018, 1023) are disabled; the
    // resolution lists beside them stay enabled.
    ExpectTexts(dialog, {
                            {kOutputPage, 1025, m_defaults.outputFolder, false},
                            {kFormatPage, 1008, QStringLiteral("Adobe Acrobat 5.0 (PDF 1.4)"), true},
                            {kFormatPage, 1009, QStringLiteral("All"), true},
                            {kFormatPage, 1010, QStringLiteral("300"), true},
                            {kFormatPage, 1011, QStringLiteral("Full Overprint"), true},
                            {kCompressPage, 1008, QStringLiteral("Automatic"), true},
                            {kCompressPage, 1010, QStringLiteral("Average Downsample"), false},
                            {kCompressPage, 1014, QStringLiteral("300"), true},
                            {kCompressPage, 1017, QStringLiteral("Automatic"), true},
                            {kCompressPage, 1018, QStringLiteral("Average Downsample"), false},
                            {kCompressPage, 1019, QStringLiteral("300"), true},
                            {kCompressPage, 1022, QStringLiteral("CCITT Fax Compression"), true},
                            {kCompressPage, 1023, QStringLiteral("Average Downsample"), false},
                            {kCompressPage, 1024, QStringLiteral("300"), true},
                            {kFontsPage, 1029, QStringLiteral("100"), true},
                            {kColorsPage, 1028, QStringLiteral("Use Color Model Device RGB"), true},
                            {kSecurityPage, 1013, QString(), false},
                            {kSecurityPage, 1014, QString(), false},
                        });
    // Cancel after the defaults have been loaded: they reached the pages only, so the record must
    // still equal the copy.
    ClickDialogButton(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(DifferingFields(m_record, before), QStringList());

  {
    // A new dialog on the unchanged record. The recorder still answers Yes, so the reset goes
    // ahead at once.
    OptionsDialog dialog(m_record);
    ClickDialogButton(dialog, 201);
    ClickDialogButton(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // Compares the whole record, so a field that the reset or the write-back skipped would be listed
  // by name.
  EXPECT_EQ(DifferingFields(m_record, m_defaults), QStringList());
}

// The record keeps the position of the chosen item, so the lists keep this order.
TEST_F(OptionDialogTest, ListsKeepTheirOrder) {
  // Colour and grey images share this list, so a stored 6 means ZIP for both. The mono list is a
  // different one, where ZIP is 1.
  const QStringList imageCompression{"Automatic", "JPEG-Maximum", "JPEG-High", "JPEG-Medium",
                                     "JPEG-Low",  "JPEG-Minimum", "ZIP"};
  const QStringList resample{"Downsample", "Average Downsample"};
  // Not the same list as on the format page, which starts at 72. A stored 4 is therefore 1800 here
  // but 1200 there.
  const QStringList resolution{"150", "300", "600", "1200", "1800", "2400"};
  struct Case {
    const char* page;
    int id;
    QStringList items;
  };
  const Case cases[] = {
      {kFormatPage,
       1008,
       {"Adobe Acrobat 3.0 (PDF 1.2)", "Adobe Acrobat 4.0 (PDF 1.3)", "Adobe Acrobat 5.0 (PDF 1.4)"}},
      {kFormatPage, 1009, {"None", "All", "Single Page"}},
      {kFormatPage, 1010, {"72", "150", "300", "600", "1200", "1800"}},
      {kFormatPage, 1011, {"Non-Zero Overprint", "Full Overprint"}},
      {kCompressPage, 1008, imageCompression},
      {kCompressPage, 1017, imageCompression},
      {kCompressPage, 1022, {"CCITT Fax Compression", "ZIP", "Run-Length-Encoding"}},
      {kCompressPage, 1010, resample},
      {kCompressPage, 1018, resample},
      {kCompressPage, 1023, resample},
      {kCompressPage, 1014, resolution},
      {kCompressPage, 1019, resolution},
      {kCompressPage, 1024, resolution},
      {kColorsPage,
       1028,
       {"Use Color Model Device RGB", "Use Color Model Device CMYK", "Use Color Model Device Grayscale"}},
  };
  OptionsDialog dialog(m_record);
  for (const Case& c : cases) {
    auto* combo = Control<QComboBox>(dialog, c.page, c.id);
    QStringList items;
    // Counts what the combo box holds and not what is expected, so an extra item at the end fails
    // the comparison too.
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, c.items) << "page " << c.page << " control " << c.id;
  }
}

// Every field goes onto its control and comes back unchanged, including a disabled
// resample method, the hidden feedback flag and an out-of-range level.
TEST_F(OptionDialogTest, OkWithoutChangesKeepsEveryField) {
  // An alias for the record the dialog is given. The values must form a combination that OK
  // accepts, since no message is expected: a folder is named, the percentage is within 0 to 100,
  // and the level fits the compatibility.
  OptionParams& r = m_record;
  r.convertArea = 1;
  r.outputFolderChoice = 1;
  r.outputFolder = QStringLiteral("/srv/out/");
  r.viewConvertedPdf = 1;
  // Its check box is never shown to the user, yet the flag has to survive the round trip.
  r.showFeedbackWindow = 1;
  r.compatibility = 1;
  r.autoRotatePages = 2;
  r.resolution = 4;
  r.preserveOverprintSettings = 0;
  r.colorModel = 1;
  r.convertCmykImagesToRgb = 1;
  r.preserveOverprint = 1;
  r.compressText = 0;
  r.colorImageCompression = 3;
  r.resampleColorImages = 0;
  // Stored although resampling is off. The method list is disabled then, and OK must still write
  // its position back; the default is 1, so falling back to it would be noticed.
  r.colorImageResampleMethod = 0;
  r.colorImageResolution = 4;
  r.compressGreyImages = 0;
  r.greyImageCompression = 6;
  r.resampleGreyImages = 1;
  r.greyImageResolution = 5;
  r.monoImageCompression = 1;
  r.resampleMonoImages = 1;
  r.monoImageResampleMethod = 0;
  r.embedAllFonts = 0;
  r.subsetFonts = 0;
  // The lowest percentage OK accepts; it also shows that 0 is not mistaken for an empty field.
  r.subsetPercent = 0;
  r.userPassword = QStringLiteral("u-pw");
  r.ownerPassword = QStringLiteral("o-pw");
  r.disallowPrint = 1;
  r.disallowCopy = 0;
  r.disallowModifyComments = 1;
  r.allowScreenReaders = 0;
  r.useSecurity = 1;
  // Level 0 goes with compatibility 1. Level 1 or 2 would be refused here, as both need
  // compatibility 2 while security is on.
  r.encryptionLevel = 0;
  const OptionParams before = r;

  OptionsDialog dialog(m_record);
  // At level 0 the permission boxes 1020 and 1021 are disabled, but they still show the stored
  // values, one set and one cleared.
  ExpectButtons(dialog, {{kOutputPage, 1010, true, true},
                         {kOutputPage, 1008, false, true},
                         {kColorsPage, 1012, true, true},
                         {kSecurityPage, 1002, true, true},
                         {kSecurityPage, 1020, true, false},
                         {kSecurityPage, 1021, false, false}});
  // All three are disabled by the check box that governs them: subset fonts, resample colour
  // images and compress grey images are all 0 in the record.
  ExpectTexts(dialog, {{kFontsPage, 1029, QStringLiteral("0"), false},
                       {kCompressPage, 1010, QStringLiteral("Downsample"), false},
                       {kCompressPage, 1017, QStringLiteral("ZIP"), false}});
  dialog.show();
  // The dialog opens on the output page, so a false result comes from the check box being hidden
  // and not from its page.
  EXPECT_FALSE(Control<QCheckBox>(dialog, kOutputPage, 1007)->isVisibleTo(&dialog));
  ClickDialogButton(dialog, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(DifferingFields(m_record, before), QStringList());
}

// One control paired with the options field it must write. The field name is looked up with
// FindOptionField, so it has to match the options file's spelling exactly.
struct BoundControl {
  const char* page;
  int id;
  const char* field;
  QString value;  // as an options file holds it; a radio button's is its position
};

// Puts the value onto the control as a user would leave it.
void SetControl(QWidget* control, const QString& value) {
  // Setters are used instead of clicks because they also work on disabled controls. Several rows
  // need that, such as the folder field while the choice is 0 or the permissions while security is
  // off.
  if (auto* box = qobject_cast<QCheckBox*>(control)) return box->setChecked(value == QStringLiteral("TRUE"));
  // The value is not used: checking the button is what selects its position, so a row must name
  // the button that stands at that value.
  if (auto* radio = qobject_cast<QRadioButton*>(control)) return radio->setChecked(true);
  // The value is the item's position as text, so "2" picks the third item.
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->setCurrentIndex(value.toInt());
  qobject_cast<QLineEdit*>(control)->setText(value);
}

// Each control changes its own field and no other, every value differing from the default.
TEST_F(OptionDialogTest, EachControlWritesOnlyItsField) {
  // Each row must also pass the checks made on OK when it is the only change. Compatibility 0 does
  // so only because security is off in the defaults, and turning security on does so because the
  // default compatibility is 2.
  const BoundControl cases[] = {
      {kOutputPage, 1010, "nFolder", "1"},
      {kOutputPage, 1025, "strFolder", "/srv/pdf/"},
      {kOutputPage, 1006, "bExplorer", "TRUE"},
      {kOutputPage, 1007, "bFeedBack", "TRUE"},
      {kFormatPage, 1008, "nCompatiblity", "0"},
      {kFormatPage, 1009, "nAutoRotatePage", "2"},
      {kFormatPage, 1010, "nSolution", "5"},
      {kFormatPage, 1011, "nPreserveOverprintSettings", "0"},
      {kFormatPage, 1012, "bPdfA", "TRUE"},
      {kFormatPage, 1013, "bSheetBookmarks", "FALSE"},
      {kFormatPage, 1014, "bFitToWidth", "TRUE"},
      {kColorsPage, 1028, "nColorModel", "2"},
      {kColorsPage, 1011, "bColorsCMYKToRGB", "TRUE"},
      {kColorsPage, 1012, "bColorsPreserveOverprint", "TRUE"},
      {kColorsPage, 1013, "bColorsPreserveTransfer", "TRUE"},
      {kColorsPage, 1014, "bColorsPreserveHalftone", "TRUE"},
      {kCompressPage, 1025, "bCompressText", "FALSE"},
      {kCompressPage, 1026, "bColorImageCompress", "FALSE"},
      {kCompressPage, 1027, "bColorImageResample", "TRUE"},
      {kCompressPage, 1008, "nColorImageCompressType", "6"},
      {kCompressPage, 1010, "nColorImageResample", "0"},
      {kCompressPage, 1014, "nColorImageResution", "5"},
      {kCompressPage, 1015, "bGreyImageCompress", "FALSE"},
      {kCompressPage, 1016, "bGreyImageResample", "TRUE"},
      {kCompressPage, 1017, "nGreyImageCompressType", "3"},
      {kCompressPage, 1018, "nGreyImageResample", "0"},
      {kCompressPage, 1019, "nGreyImageResution", "4"},
      {kCompressPage, 1020, "bMonoImageCompress", "FALSE"},
      {kCompressPage, 1021, "bMonoImageResample", "TRUE"},
      {kCompressPage, 1022, "nMonoImageCompressType", "2"},
      {kCompressPage, 1023, "nMonoImageResample", "0"},
      {kCompressPage, 1024, "nMonoImageResution", "3"},
      {kFontsPage, 1010, "bEmbedAllFont", "FALSE"},
      {kFontsPage, 1011, "bEmbedPercentFont", "FALSE"},
      {kFontsPage, 1029, "nPercentFont", "37"},
      {kSecurityPage, 1019, "bUseSecurity", "TRUE"},
      {kSecurityPage, 1004, "nLevel", "2"},
      {kSecurityPage, 1013, "strUserPassword", "u-secret"},
      {kSecurityPage, 1014, "strOwnerPassword", "o-secret"},
      {kSecurityPage, 1015, "bDisallowPrint", "TRUE"},
      {kSecurityPage, 1017, "bDisallowCopy", "FALSE"},
      {kSecurityPage, 1016, "bDisallowModifyDoc", "TRUE"},
      {kSecurityPage, 1018, "bDisallowModifyComment", "TRUE"},
      {kSecurityPage, 1020, "bAllowPrintLow", "FALSE"},
      {kSecurityPage, 1022, "bAllowFillForm", "FALSE"},
      {kSecurityPage, 1021, "bAllowScreen", "FALSE"},
      {kSecurityPage, 1023, "bAllowAssembly", "FALSE"},
  };
  for (const BoundControl& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " control " << c.id);
    // A fresh record and dialog for each row, so changes cannot add up or hide one another.
    OptionParams record = m_defaults;
    OptionsDialog dialog(record);
    SetControl(Control<QWidget>(dialog, c.page, c.id), c.value);
    ClickDialogButton(dialog, 1);
    // Comparing with a list of one name catches both failures: a control that writes nothing gives
    // an empty list, and one that touches a second field gives two names.
    EXPECT_EQ(DifferingFields(m_defaults, record), QStringList(QString::fromLatin1(c.field)));
    // The list above proves only that the field changed; this proves that it got the right value.
    // The lookup result is dereferenced, so an unknown field name would crash here.
    EXPECT_EQ(FieldText(*FindOptionField(QString::fromLatin1(c.field)), record), c.value);
  }
}

// The echo mode belongs to the field and not to its text, so the owner password field is checked
// while it is empty.
TEST_F(OptionDialogTest, PasswordsAreMasked) {
  m_record.userPassword = QStringLiteral("u-pw");
  OptionsDialog dialog(m_record);
  for (int id : {1013, 1014})
    EXPECT_EQ(Control<QLineEdit>(dialog, kSecurityPage, id)->echoMode(), QLineEdit::Password) << id;
}

// Starts with security off and level 0, then walks through the states with clicks. Most controls
// need security alone; the four 128-bit permissions also need a level above 0.
TEST_F(OptionDialogTest, SecurityControlsFollowUseSecurityAndLevel) {
  m_record.encryptionLevel = 0;
  OptionsDialog dialog(m_record);
  // governed is the expectation for the password fields, the general permissions and the two level
  // buttons, highOnly the one for 1020 to 1023. step names the stage in a failure message.
  const auto expectEnabled = [&](bool governed, bool highOnly, const char* step) {
    for (int id : {1013, 1014, 1015, 1016, 1017, 1018, 1002, 1003})
      EXPECT_EQ(Control<QWidget>(dialog, kSecurityPage, id)->isEnabled(), governed) << step << " " << id;
    for (int id : {1020, 1021, 1022, 1023})
      EXPECT_EQ(Control<QWidget>(dialog, kSecurityPage, id)->isEnabled(), highOnly) << step << " " << id;
  };
  expectEnabled(false, false, "loaded");
  Click(dialog, kSecurityPage, 1019);
  expectEnabled(true, false, "use security with 40 bit");
  Click(dialog, kSecurityPage, 1003);
  expectEnabled(true, true, "128 bit");
  Click(dialog, kSecurityPage, 1002);
  expectEnabled(true, false, "back to 40 bit");

  // Back to 128 bit first: at 40 bit the box 1020 is disabled, and the next click would have no
  // effect.
  Click(dialog, kSecurityPage, 1003);
  Click(dialog, kSecurityPage, 1020);  // clears "Allow print in low resolution"
  Click(dialog, kSecurityPage, 1015);  // sets "Disallow print the document"
  QTest::keyClicks(Control<QLineEdit>(dialog, kSecurityPage, 1013), QStringLiteral("pw-1"));
  // Security goes off only after the edits above, because the controls would not take clicks or
  // keys once disabled.
  Click(dialog, kSecurityPage, 1019);
  expectEnabled(false, false, "security cleared");
  // Disabling must not reset anything: the level, the cleared box and the set box all stay as the
  // user left them.
  ExpectButtons(dialog, {{kSecurityPage, 1003, true, false},
                         {kSecurityPage, 1020, false, false},
                         {kSecurityPage, 1015, true, false}});

  // OK stores the disabled controls as well, so the settings come back when security is turned on
  // again later.
  ClickDialogButton(dialog, 1);
  EXPECT_EQ(m_record.useSecurity, 0);
  EXPECT_EQ(m_record.encryptionLevel, 1);
  EXPECT_EQ(m_record.allowLowResolutionPrint, 0);
  EXPECT_EQ(m_record.disallowPrint, 1);
  EXPECT_TRUE(m_record.userPassword == QStringLiteral("pw-1"));
}

// The same rules as in the click test, but applied while the dialog is being built, with no click
// to trigger them.
TEST_F(OptionDialogTest, SecurityControlsLoadedFromTheRecord) {
  struct Case {
    int32_t useSecurity;
    int32_t level;
    bool governed;
    bool highOnly;
  };
  // Level 5 has no button of its own, yet it enables the 128-bit permissions like level 1. With
  // security off, level 1 enables nothing.
  const Case cases[] = {{0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}, {1, 5, true, true}};
  for (const Case& c : cases) {
    // Set before the dialog is constructed, since that is when the enabled states are worked out
    // from the record.
    m_record.useSecurity = c.useSecurity;
    m_record.encryptionLevel = c.level;
    OptionsDialog dialog(m_record);
    EXPECT_EQ(Control<QWidget>(dialog, kSecurityPage, 1013)->isEnabled(), c.governed)
        << c.useSecurity << c.level;
    EXPECT_EQ(Control<QWidget>(dialog, kSecurityPage, 1023)->isEnabled(), c.highOnly)
        << c.useSecurity << c.level;
  }
}

// As a user does it: types into a page's field, goes to another page and presses OK.
QLineEdit* TypeThenPressOk(QWidget& dialog, const char* page, int field, const QString& text,
                           const QString& otherParent, const QString& otherChild) {
  // The callers check hasFocus(), which is true only in an active window, so the dialog is shown
  // and activated before anything else.
  dialog.show();
  dialog.activateWindow();
  // EXPECT because the ASSERT macros return without a value and cannot be used in a function that
  // returns a pointer.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* edit = Control<QLineEdit>(dialog, page, field);
  // setText gets past the filtering of typed keys and works on a disabled field, which the callers
  // need for their bad or disabled cases.
  edit->setText(text);
  // Leaves the page, so that a refusal has to bring it back before it can put the focus on the
  // field.
  SelectItem(dialog, otherParent, otherChild);
  Control<QAbstractButton>(&dialog, 1)->click();
  // The dialog owns the field, so the pointer is good only as long as the dialog lives.
  return edit;
}

// Covers a number above the range, an empty field and both ends of the range. The check applies
// even when the subset box is off and the field disabled.
TEST_F(OptionDialogTest, PercentageIsCheckedOnOk) {
  struct Case {
    QString typed;
    bool subset;
    QString message;  // empty: accepted
    int focused;      // the control that has the focus after the message
  };
  // A disabled field cannot take the focus; the check box that enables it does.
  const Case cases[] = {
      {QStringLiteral("150"), true, QStringLiteral("Enter an integer between 0 and 100."), 1029},
      {QStringLiteral("150"), false, QStringLiteral("Enter an integer between 0 and 100."), 1011},
      {QString(), true, QStringLiteral("Enter an integer."), 1029},
      {QStringLiteral("0"), true, QString(), 0},
      {QStringLiteral("100"), true, QString(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    m_record = m_defaults;
    // Differs from the default and from every typed value, so both a write and a missing write can
    // be seen: the accepted "100" would otherwise equal what was there already.
    m_record.subsetPercent = 55;
    m_record.subsetFonts = c.subset;
    MessageRecorder messages(MessageAnswer::Ok);
    OptionsDialog dialog(m_record);
    QLineEdit* percent = TypeThenPressOk(dialog, kFontsPage, 1029, c.typed, QStringLiteral("General"),
                                         QStringLiteral("Output"));

    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.requests.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      // Compares the number with the text, so "0" has to be stored as 0 and not replaced by the
      // default.
      EXPECT_EQ(m_record.subsetPercent, c.typed.toInt());
      continue;
    }
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, c.message);
    EXPECT_EQ(messages.requests[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The whole record is compared with a rebuilt copy of its starting state: a refused OK must
    // store nothing, not even the fields of pages that were in order.
    EXPECT_EQ(DifferingFields(m_record,
                              [&] {
                                OptionParams expected = m_defaults;
                                expected.subsetPercent = 55;
                                expected.subsetFonts = c.subset;
                                return expected;
                              }()),
              QStringList());
    // The Output page was showing when OK was pressed, so the refusal itself must have switched
    // back to the fonts page.
    EXPECT_TRUE(Page(dialog, kFontsPage)->isVisible());
    EXPECT_TRUE(Control<QWidget>(dialog, kFontsPage, c.focused)->hasFocus());
    // The rejected text stays in the field for the user to correct.
    EXPECT_EQ(percent->text(), c.typed);
  }
}

// "Others" without a folder would fail every workbook of the next run: OK refuses it.
TEST_F(OptionDialogTest, OthersNeedsAFolderOnOk) {
  const struct {
    int folderChoice;
    const char* folder;
    // Spaces alone count as no folder. In the last row the folder choice is 0, so the field is not
    // used and its blank text is accepted.
    bool refused;
  } cases[] = {{1, "   ", true}, {1, "", true}, {1, "/tmp/pdfs", false}, {0, " ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    m_record = m_defaults;
    m_record.outputFolderChoice = c.folderChoice;
    MessageRecorder messages(MessageAnswer::Ok);
    OptionsDialog dialog(m_record);
    QLineEdit* folder = TypeThenPressOk(dialog, kOutputPage, 1025, QString::fromUtf8(c.folder),
                                        QStringLiteral("PDF format"), QStringLiteral("Fonts"));

    // Compares two booleans, so this one line covers both the accepted and the refused rows.
    EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.refused);
    if (!c.refused) {
      EXPECT_TRUE(messages.requests.empty());
      continue;
    }
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text,
              QStringLiteral("Please type or browse for the folder the PDF files go to, or choose "
                             "\"Same folder as the original.\"."));
    EXPECT_TRUE(Page(dialog, kOutputPage)->isVisible());
    EXPECT_TRUE(folder->hasFocus());
    // The record started with the default folder, so finding it again shows that the blank text
    // was not stored.
    EXPECT_EQ(m_record.outputFolder, m_defaults.outputFolder);
  }
}

// The engine cannot make 128-bit security in PDF 1.2 or 1.3, and AES-256 always makes PDF 1.7:
// OK explains it instead of every conversion failing (or quietly writing PDF 1.7) later.
TEST_F(OptionDialogTest, StrongEncryptionNeedsPdf14) {
  const QString high =
      QStringLiteral("\"High (128 Bit)\" encryption needs Adobe Acrobat 5.0 (PDF 1.4) or later.");
  const QString aes = QStringLiteral(
      "\"AES (256 Bit)\" encryption makes a PDF 1.7 and needs Adobe Acrobat 5.0 (PDF 1.4) as the "
      "Compatibility.");
  // compatibility and level are list positions as the record holds them: compatibility 2 is PDF
  // 1.4, level 1 is 128 bit and level 2 is AES.
  struct Case {
    int compatibility;
    int level;
    QString refusal;  // empty: accepted
  };
  // Level 0 passes with the compatibilities tried, while levels 1 and 2 pass only with 2. So {1,
  // 1} is refused with the 128-bit text, {1, 2} with the AES text, and {2, 2} goes through.
  const Case cases[] = {{0, 1, high}, {1, 1, high}, {2, 1, {}},  {0, 0, {}},
                        {1, 0, {}},   {0, 2, aes},  {1, 2, aes}, {2, 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.compatibility << "/" << c.level);
    m_record = m_defaults;
    m_record.useSecurity = 1;
    m_record.encryptionLevel = c.level;
    m_record.compatibility = c.compatibility;
    const OptionParams before = m_record;
    MessageRecorder messages(MessageAnswer::Ok);
    OptionsDialog dialog(m_record);
    dialog.show();
    // Moves away from the security page, so that its being visible after the refusal means
    // something.
    SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("Colors"));
    ClickDialogButton(dialog, 1);
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(messages.requests.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      continue;
    }
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Gridscribe Pro"));
    // Only the first line of the message is fixed here; the line break in the comparison makes
    // sure the sentence ends there and more text follows.
    EXPECT_TRUE(messages.requests[0].text.startsWith(c.refusal + u'\n'))
        << messages.requests[0].text.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Page(dialog, kSecurityPage)->isVisible());
    EXPECT_EQ(DifferingFields(m_record, before), QStringList());
    // One picture is enough, and limiting it to a single case keeps later rows from saving under
    // the same name.
    if (c.compatibility == 0 && c.level == 1)
      SaveScreenshot(dialog, QStringLiteral("options_security_needs_pdf14"));

    // Choosing "Low (40Bit)" makes the same OK go through.
    Click(dialog, kSecurityPage, 1002);
    // Same dialog, still open after the refusal. Level 0 suits compatibility 0 and 1 alike, so the
    // correction works for all refused rows.
    ClickDialogButton(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_record.encryptionLevel, 0);
  }
}

// An empty child selects the parent item itself, which must show the page of its first entry:
// Output for General, and General for PDF format.
TEST_F(OptionDialogTest, TreeItemsShowTheirPagesAndCaptions) {
  struct Case {
    QString parent;
    QString child;
    const char* page;
    QString caption;
  };
  // The first row leaves the page the dialog opens on, so the General row after it has a real
  // change to make.
  const Case cases[] = {
      {QStringLiteral("PDF format"), QString(), kFormatPage, QStringLiteral("General Options")},
      {QStringLiteral("General"), QString(), kOutputPage, QStringLiteral("Output Folder")},
      {QStringLiteral("General"), QStringLiteral("Output"), kOutputPage, QStringLiteral("Output Folder")},
      {QStringLiteral("PDF format"), QStringLiteral("General"), kFormatPage,
       QStringLiteral("General Options")},
      {QStringLiteral("PDF format"), QStringLiteral("Compress"), kCompressPage,
       QStringLiteral("PDF compression")},
      {QStringLiteral("PDF format"), QStringLiteral("Colors"), kColorsPage, QStringLiteral("Colors Options")},
      {QStringLiteral("PDF format"), QStringLiteral("Security"), kSecurityPage,
       QStringLiteral("Security Options")},
      {QStringLiteral("PDF format"), QStringLiteral("Fonts"), kFontsPage, QStringLiteral("Font Options")},
  };
  OptionsDialog dialog(m_record);
  dialog.show();
  // Id 1002 of the dialog itself, the frame whose title is the page caption; the security page
  // uses the same id for a level button.
  auto* frame = Control<QGroupBox>(&dialog, 1002);
  EXPECT_EQ(frame->title(), QStringLiteral("Output Folder"));
  EXPECT_TRUE(Page(dialog, kOutputPage)->isVisible());

  for (const Case& c : cases) {
    SelectItem(dialog, c.parent, c.child);
    // Checks all six pages, so a page left visible under the new one fails. The comparison with
    // c.page is between pointers, so the table must use these same constants and not equal
    // strings.
    for (const char* page : {kOutputPage, kFormatPage, kCompressPage, kFontsPage, kColorsPage, kSecurityPage})
      EXPECT_EQ(Page(dialog, page)->isVisible(), page == c.page)
          << c.parent.toStdString() << "/" << c.child.toStdString();
    EXPECT_EQ(frame->title(), c.caption) << c.child.toStdString();
  }
}

TEST_F(OptionDialogTest, TypedTextSurvivesAChangeOfPage) {
  OptionsDialog dialog(m_record);
  dialog.show();
  // Selecting the other folder enables the field; keys sent to it while disabled would be lost.
  Click(dialog, kOutputPage, 1010);
  auto* folder = Control<QLineEdit>(dialog, kOutputPage, 1025);
  EXPECT_TRUE(folder->isEnabled());
  folder->clear();
  QTest::keyClicks(folder, QStringLiteral("/srv/typed"));
  SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("Fonts"));
  auto* percent = Control<QLineEdit>(dialog, kFontsPage, 1029);
  // Removes the default 100 first, or the typed digits would be added to it.
  percent->clear();
  QTest::keyClicks(percent, QStringLiteral("7x5"));  // the letter is refused: digits only
  SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("Colors"));
  SelectItem(dialog, QStringLiteral("General"), QStringLiteral("Output"));
  EXPECT_EQ(folder->text(), QStringLiteral("/srv/typed"));
  SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("Fonts"));
  EXPECT_EQ(percent->text(), QStringLiteral("75"));

  // OK is pressed with the fonts page showing, and still collects the folder from the output page.
  ClickDialogButton(dialog, 1);
  EXPECT_EQ(m_record.outputFolderChoice, 1);
  // Stored exactly as typed, with no slash added at the end.
  EXPECT_EQ(m_record.outputFolder, QStringLiteral("/srv/typed"));
  EXPECT_EQ(m_record.subsetPercent, 75);
}

// Browse takes the chosen folder into the field; one that cannot be written draws a
// warning but is taken all the same.
TEST_F(OptionDialogTest, BrowseTakesTheChosenFolder) {
  // The folder has to exist, because the browser is steered to it through the file system model.
  const QString writable = m_home.Path(QStringLiteral("home/Documents"));
  struct Case {
    QString folder;  // empty: the browser is cancelled
    QString expectedText;
    bool warned;
  };
  // The rows share one dialog and build on each other: cancelling in the third must leave /proc
  // from the second in the field. /proc serves as a folder in which no file can be created.
  const Case cases[] = {
      {writable, writable, false},
      {QStringLiteral("/proc"), QStringLiteral("/proc"), true},
      {QString(), QStringLiteral("/proc"), false},
  };
  // The browse button is enabled only for this choice, and a click on it would otherwise open
  // nothing.
  m_record.outputFolderChoice = 1;
  OptionsDialog dialog(m_record);
  dialog.show();
  auto* folder = Control<QLineEdit>(dialog, kOutputPage, 1025);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    // A recorder for each row, so the message count starts at zero every time.
    MessageRecorder messages(MessageAnswer::Ok);
    // Must be set up before the click below, which does not return until the modal browser has
    // closed. That is also why capturing the row by reference works.
    WhenModalOpens([&c](QWidget* browser) {
      if (c.folder.isEmpty()) return Control<QAbstractButton>(browser, 2)->click();
      auto* tree = Control<QTreeView>(browser, 14145);
      // The tree must use the file system model directly; with a proxy in between, the cast would
      // give null.
      auto* model = qobject_cast<QFileSystemModel*>(tree->model());
      tree->setCurrentIndex(model->index(c.folder));
      Control<QAbstractButton>(browser, 1)->click();
    });
    Click(dialog, kOutputPage, 1008);
    EXPECT_EQ(folder->text(), c.expectedText);
    // The count also proves that a writable folder and a cancelled browser raise no message.
    ASSERT_EQ(messages.requests.size(), c.warned ? 1u : 0u);
    if (!c.warned) continue;
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("The output directory is unwritable."));
    EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Gridscribe Pro"));
    EXPECT_EQ(messages.requests[0].icon, platform::MessageIcon::Information);
  }
  EXPECT_TRUE(Control<QRadioButton>(dialog, kOutputPage, 1010)->isChecked());
}

// Makes no comparisons of its own. Security is on and a password set, so that the security page is
// pictured with its controls enabled and its field filled.
TEST_F(OptionDialogTest, ScreenshotsOfEveryPage) {
  m_record.useSecurity = 1;
  m_record.userPassword = QStringLiteral("pw-shot");
  OptionsDialog dialog(m_record);
  dialog.show();
  struct Shot {
    QString parent;
    QString child;
    QString name;
  };
  const Shot shots[] = {
      {QStringLiteral("General"), QStringLiteral("Output"), QStringLiteral("options_output")},
      {QStringLiteral("PDF format"), QStringLiteral("General"), QStringLiteral("options_format")},
      {QStringLiteral("PDF format"), QStringLiteral("Compress"), QStringLiteral("options_compress")},
      {QStringLiteral("PDF format"), QStringLiteral("Colors"), QStringLiteral("options_colors")},
      {QStringLiteral("PDF format"), QStringLiteral("Fonts"), QStringLiteral("options_fonts")},
      {QStringLiteral("PDF format"), QStringLiteral("Security"), QStringLiteral("options_security")},
  };
  for (const Shot& shot : shots) {
    SelectItem(dialog, shot.parent, shot.child);
    SaveScreenshot(dialog, shot.name);
  }
}

}  // namespace

namespace {

// The output options: PDF/A, a bookmark per sheet and sheets fitted to the page width on the
// format page, AES-256 as the third encryption level; PDF/A and security exclude each other.
TEST_F(OptionDialogTest, OutputOptionsReachTheRecordAndPdfAExcludesSecurity) {
  {
    // The block ends this dialog before the record is checked and a second one is built from it.
    OptionsDialog dialog(m_record);
    SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("General"));
    // The starting point from the defaults. The AES button 1004 is disabled because security is
    // off.
    ExpectButtons(dialog, {{kFormatPage, 1012, false, true},
                           {kFormatPage, 1013, true, true},
                           {kFormatPage, 1014, false, true},
                           {kSecurityPage, 1004, false, false}});
    SaveScreenshot(dialog, QStringLiteral("options-format-output-options"));
    // Turns sheet bookmarks off and fit to width on, the opposite of the defaults; neither is
    // touched again before OK.
    Click(dialog, kFormatPage, 1013);
    Click(dialog, kFormatPage, 1014);

    // Security first, since 1004 takes no click until it is enabled.
    Click(dialog, kSecurityPage, 1019);
    Click(dialog, kSecurityPage, 1004);
    // Choosing AES releases the 128-bit button, yet the permissions that need a level above 0 stay
    // enabled.
    ExpectButtons(dialog, {{kSecurityPage, 1004, true, true},
                           {kSecurityPage, 1003, false, true},
                           {kSecurityPage, 1020, true, true},
                           {kSecurityPage, 1023, true, true}});
    SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("Security"));
    SaveScreenshot(dialog, QStringLiteral("options-security-aes"));

    // Choosing PDF/A clears the security and disables its controls; choosing security clears PDF/A.
    Click(dialog, kFormatPage, 1012);
    // PDF/A clears only the security switch. The AES level stays selected while disabled, so
    // turning security on again finds it in place.
    ExpectButtons(dialog, {{kFormatPage, 1012, true, true},
                           {kSecurityPage, 1019, false, true},
                           {kSecurityPage, 1004, true, false},
                           {kSecurityPage, 1020, true, false}});
    Click(dialog, kSecurityPage, 1019);
    ExpectButtons(dialog, {{kFormatPage, 1012, false, true}, {kSecurityPage, 1004, true, true}});
    // PDF/A is chosen last, so it wins: the record ends with pdfA 1 and useSecurity 0.
    Click(dialog, kFormatPage, 1012);
    ClickDialogButton(dialog, 1);
  }
  EXPECT_EQ(m_record.pdfA, 1);
  EXPECT_EQ(m_record.useSecurity, 0);
  // The level is stored even with security off.
  EXPECT_EQ(m_record.encryptionLevel, 2);
  EXPECT_EQ(m_record.sheetBookmarks, 0);
  EXPECT_EQ(m_record.fitToWidth, 1);
  // The comparison depends on the order of the names. bUseSecurity is absent because the last
  // click brought it back to its default.
  EXPECT_EQ(DifferingFields(m_defaults, m_record),
            QStringList({"nLevel", "bPdfA", "bSheetBookmarks", "bFitToWidth"}));

  // Loaded again: the AES level keeps the 128-bit permissions enabled.
  m_record.pdfA = 0;
  // Swaps the two exclusive options directly in the record, so the next dialog opens with security
  // on and level 2 without any click.
  m_record.useSecurity = 1;
  OptionsDialog dialog(m_record);
  ExpectButtons(dialog, {{kSecurityPage, 1004, true, true},
                         {kSecurityPage, 1021, true, true},
                         {kFormatPage, 1012, false, true},
                         {kFormatPage, 1014, true, true}});
}

}  // namespace

// Tab goes from the list of pages through the shown page's controls to the buttons.
TEST_F(OptionDialogTest, TabGoesThroughThePageBeforeTheButtons) {
  OptionsDialog dialog(m_record);
  dialog.show();
  dialog.activateWindow();
  // The loop below uses focusWidget() without a check, and it would be null if the window never
  // became active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  Control<QWidget>(&dialog, 1000)->setFocus();
  QStringList visited;
  // Stops once Cancel, named "2", has been reached. The limit of 12 ends the walk if Tab never
  // gets there.
  for (int step = 0; step < 12 && visited.lastIndexOf(QStringLiteral("2")) < 0; ++step) {
    // The focused widget is asked for again at each step, as the key has to go to whichever widget
    // the last Tab reached.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  const qsizetype viewPdf = visited.indexOf(QStringLiteral("1006"));
  const qsizetype setDefault = visited.indexOf(QStringLiteral("201"));
  // A name that was not visited has index -1, which would pass the "less than" test below, so the
  // first index must be shown to be real.
  ASSERT_GE(viewPdf, 0) << visited.join(u',').toStdString();
  EXPECT_LT(viewPdf, setDefault) << visited.join(u',').toStdString();
  // A missing "201" already fails the line above and a missing "1" fails here, both through the
  // index -1.
  EXPECT_LT(setDefault, visited.indexOf(QStringLiteral("1"))) << visited.join(u',').toStdString();
}
