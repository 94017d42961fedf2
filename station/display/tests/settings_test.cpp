// The settings sheet: the warning, each page's values in memory, in the
// registry file and in the writers' order, the refusals and the restart notice.
#include "log_fixture.h"
#include "dialog_test_support.h"
#include "platform/prompt.h"
#include "platform/registry.h"
#include "settings_fields.h"
#include "settings_pages.h"
#include "settings_sheet.h"
#include "station/station_config.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <bit>
#include <clocale>
#include <cstdio>

using namespace station;
using platform::PromptAnswer;

namespace {

// A nullptr `refusal` means the text must be accepted. `value` is compared only in that case.
struct FieldCase {
  FieldRule rule;
  const char *text;
  const char *refusal; // nullptr: accepted
  double value = 0;
};

TEST(SettingsFields, TypedTextsAgainstTheirRules) {
  // Notes on the cases. Surrounding spaces are accepted, but a decimal comma is not. Range limits
  // are inclusive, so 190 passes and -10.5 fails. 2147483648 is one past the int32 maximum, while
  // -2147483648 is its minimum. An unsigned field refuses "-1" with the sign message rather than
  // the range message.
  const FieldCase cases[] = {
      {numberField(), "1.5", nullptr, 1.5},
      {numberField(), " -0.25 ", nullptr, -0.25},
      {numberField(), "+2e1", nullptr, 20},
      {numberField(), "1,5", "Enter a number."},
      {numberField(), "", "Enter a number."},
      {numberField(), "abc", "Enter a number."},
      {numberField(), "1e39", "Enter a number."}, // beyond single precision
      {numberField(-10, 190), "190", nullptr, 190},
      {numberField(-10, 190), "200", "Enter a number between -10 and 190."},
      {numberField(-10, 190), "-10.5", "Enter a number between -10 and 190."},
      {numberField(-360, 360), "359.99", nullptr, 359.99},
      {integerField(), "-500", nullptr, -500},
      {integerField(), "12abc", "Enter an integer."},
      {integerField(), "1.5", "Enter an integer."},
      {integerField(), "2147483648", "Enter an integer."},
      {integerField(), "-2147483648", nullptr, -2147483648.0},
      {integerField(-90, 90), "91", "Enter an integer between -90 and 90."},
      {integerField(1, 10000), "0", "Enter an integer between 1 and 10000."},
      {unsignedField(0, 10000), "-1", "Enter a positive integer."},
      {unsignedField(0, 10000), "10001", "Enter an integer between 0 and 10000."},
      {unsignedField(0, 99999), " 27612", nullptr, 27612},
  };
  for (const FieldCase &c : cases) {
    FieldValue v;
    const auto refusal = checkField(c.rule, c.text, v);
    if (c.refusal) {
      ASSERT_TRUE(refusal) << c.text;
      EXPECT_EQ(*refusal, c.refusal) << c.text;
    } else {
      ASSERT_FALSE(refusal) << c.text << ": " << *refusal;
      // Number rules are compared through v.number, and the other kinds through v.integer widened
      // to double.
      EXPECT_EQ(c.rule.kind == FieldKind::Number ? v.number : double(v.integer), c.value) << c.text;
    }
  }
}

// The ru_RU locale uses a decimal comma, yet text is written and parsed with a point. Output keeps
// six significant digits: -12.345678 gives "-12.3457" and 1234567 gives "1.23457e+06". The saved
// locale is restored at the end.
TEST(SettingsFields, SixSignificantDigitsWithAPointInAnyLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr);
  EXPECT_EQ(numberFieldText(0.1f), "0.1");
  EXPECT_EQ(numberFieldText(-12.345678), "-12.3457");
  EXPECT_EQ(numberFieldText(1234567.0), "1.23457e+06");
  EXPECT_EQ(numberFieldText(0.0), "0");
  FieldValue v;
  EXPECT_FALSE(checkField(numberField(), "3.25", v));
  EXPECT_EQ(v.number, 3.25);
  std::setlocale(LC_ALL, saved.c_str());
}

class SettingsSheet : public ::testing::Test {
protected:
  // WINREG_DIR sends registry access to the temporary directory. Three values are stored before
  // StationConfig reads them. `firstLine` marks the log lines already present, so written() counts
  // only writes made by the test.
  void SetUp() override {
    dialogApp();
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_TRUE(key);
    key->setDword("ClockMode", 2);
    key->setDword("LocalToMoscowDiff", 3);
    key->setDword("LoopDelay", 500);
    config = std::make_unique<StationConfig>(kStationKeyPath, f.log);
    firstLine = f.messages().size();
  }
  void TearDown() override { ::unsetenv("WINREG_DIR"); }

  // The registry hive file that the writers update, searched as plain text.
  std::string hiveText() const { return readBytes(hive / "HKEY_LOCAL_MACHINE.reg"); }
  // The names the writers reported, in their order.
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    const auto lines = f.messages();
    for (std::size_t i = firstLine; i < lines.size(); ++i) {
      const std::string prefix = "Registry key changed: ";
      if (lines[i].rfind(prefix, 0) == 0) {
        names.push_back(lines[i].substr(prefix.size(), lines[i].find(' ', prefix.size()) - prefix.size()));
      }
    }
    return names;
  }
  static QLineEdit *edit(CSettingsPage *page, int id) { return qobject_cast<QLineEdit *>(page->control(id)); }
  // Eight lowercase, zero-padded hex digits as in a dword line: 750 gives "000002ee" and
  // uint32_t(-480) gives "fffffe20".
  static std::string dword(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
  }
  // Floats are stored by their IEEE bit pattern, so 1.5f gives "3fc00000".
  static std::string dword(float v) { return dword(std::bit_cast<uint32_t>(v)); }
  void expectValue(const std::string &name, const std::string &hex) {
    EXPECT_NE(hiveText().find("\"" + name + "\"=dword:" + hex), std::string::npos) << name << " " << hex;
  }

  TempDir hive;
  LogFixture f;
  std::unique_ptr<StationConfig> config;
  platform::ScriptedPrompt prompt;
  std::size_t firstLine = 0;
};

// Any modal sheet would run the zero-delay timer inside its event loop. Here the call returns
// first, so processEvents runs the timer and finds no modal widget.
TEST_F(SettingsSheet, NoToTheWarningOpensNothing) {
  prompt.answers = {PromptAnswer::No};
  bool opened = false;
  QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
  EXPECT_FALSE(runSettingsSheet(*config, prompt, nullptr));
  QApplication::processEvents();
  EXPECT_FALSE(opened);
  ASSERT_EQ(prompt.asked.size(), 1u);
  const auto &q = prompt.asked[0];
  EXPECT_EQ(q.caption, "Настройка комплекса");
  EXPECT_EQ(q.text, "Будьте осторожны! Неправильная настройка может привести к неработоспособности "
                    "комплекса\n\nПродолжить настройку?");
  EXPECT_EQ(q.buttons, platform::PromptButtons::YesNo);
  EXPECT_EQ(q.icon, platform::PromptIcon::Question);
  EXPECT_EQ(q.defaultAnswer, PromptAnswer::No);
  EXPECT_TRUE(written().empty());
}

// The timer fires inside the modal sheet's loop. It records the title and tabs, sets control 1019
// (LoopDelay) and clicks OK.
TEST_F(SettingsSheet, YesShowsTheSheetWhoseOkWritesTheOpenedPages) {
  prompt.answers = {PromptAnswer::Yes};
  std::string title;
  std::vector<std::string> tabs;
  QTimer::singleShot(0, [&] {
    auto *sheet = qobject_cast<COptionsDlg *>(QApplication::activeModalWidget());
    ASSERT_TRUE(sheet);
    title = sheet->windowTitle().toStdString();
    for (int i = 0; i < sheet->pageCount(); ++i) {
      tabs.push_back(sheet->page(i)->title().toStdString());
    }
    edit(sheet->page(0), 1019)->setText("750");
    sheet->findChild<QPushButton *>("IDOK")->click();
  });
  EXPECT_TRUE(runSettingsSheet(*config, prompt, nullptr));
  EXPECT_EQ(title, "Настройка параметров комплекса");
  EXPECT_EQ(tabs, (std::vector<std::string>{"Измер.контуры", "Привязка", "Интерфейс",
                                            "Рассогласование передатчика"}));
  EXPECT_EQ(config->LoopDelay, 750u);
  expectValue("LoopDelay", dword(750u));
  // Only the first page was opened: the others wrote nothing.
  EXPECT_EQ(written().size(), 10u);
  EXPECT_EQ(prompt.asked.size(), 1u); // no restart notice

  // Cancel stores nothing.
  prompt.answers = {PromptAnswer::Yes};
  // Cancel keeps both the stored value and the write count from the first run.
  QTimer::singleShot(0, [&] {
    auto *sheet = qobject_cast<COptionsDlg *>(QApplication::activeModalWidget());
    ASSERT_TRUE(sheet);
    edit(sheet->page(0), 1019)->setText("900");
    sheet->findChild<QPushButton *>("IDCANCEL")->click();
  });
  EXPECT_FALSE(runSettingsSheet(*config, prompt, nullptr));
  EXPECT_EQ(config->LoopDelay, 750u);
  EXPECT_EQ(written().size(), 10u);
}

// applyPages writes the first page, which is open on construction, without running the modal
// sheet. The ids are typed in the order their values are expected to be written.
TEST_F(SettingsSheet, TrackingPageWritesItsTenValuesInOrder) {
  COptionsDlg sheet(*config, prompt);
  CSettingsPage *p = sheet.page(0);
  const std::pair<int, const char *> typed[] = {
      {1014, "1.5"}, {1015, "-0.25"}, {1016, "-480"}, {1020, "2"},   {1021, "0.125"},
      {1019, "250"}, {1017, "900"},   {1018, "90"},   {1022, "800"}, {1023, "80"}};
  for (const auto &[id, text] : typed) {
    edit(p, id)->setText(text);
  }
  ASSERT_TRUE(sheet.applyPages());
  EXPECT_EQ(written(),
            (std::vector<std::string>{"AzimuthShift", "ElevationShift", "DistanceShift", "AzimuthShift2",
                                      "ElevationShift2", "LoopDelay", "DistDriveScaleNear",
                                      "DistDriveScaleFar", "LoclDriveScaleNear", "LoclDriveScaleFar"}));
  EXPECT_EQ(config->AzimuthShift, 1.5f);
  EXPECT_EQ(config->DistanceShift, -480);
  EXPECT_EQ(config->LoclDriveScaleFar, 80);
  expectValue("AzimuthShift", dword(1.5f));
  expectValue("ElevationShift", dword(-0.25f));
  expectValue("DistanceShift", dword(uint32_t(-480)));
  expectValue("AzimuthShift2", dword(2.0f));
  expectValue("ElevationShift2", dword(0.125f));
  expectValue("LoopDelay", dword(250u));
  expectValue("DistDriveScaleNear", dword(900u));
  expectValue("DistDriveScaleFar", dword(90u));
  expectValue("LoclDriveScaleNear", dword(800u));
  expectValue("LoclDriveScaleFar", dword(80u));
}

// The value 200 in control 1029 is outside -10…190. That refusal blocks the whole apply, including
// the first page's writes.
TEST_F(SettingsSheet, StationPageWritesItsValuesAndRefusesAPointOutOfRange) {
  COptionsDlg sheet(*config, prompt);
  ASSERT_TRUE(sheet.showPage(1));
  CSettingsPage *p = sheet.page(1);
  EXPECT_FALSE(p->control(1030)->isEnabled());
  EXPECT_FALSE(p->control(1031)->isEnabled());
  edit(p, 1018)->setText(QString::fromUtf8("Долгопрудный"));
  edit(p, 1024)->setText("27713");
  edit(p, 1025)->setText("56");
  edit(p, 1026)->setText("37");
  edit(p, 1027)->setText("187");
  edit(p, 1028)->setText("-45.5");
  edit(p, 1029)->setText("200");

  // The first refusal keeps the sheet open on its page, with nothing written.
  EXPECT_FALSE(sheet.applyPages());
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text, "Enter a number between -10 and 190.");
  EXPECT_EQ(sheet.currentPage(), 1);
  EXPECT_TRUE(written().empty());
  // Nor can the page be left while it is wrong.
  EXPECT_FALSE(sheet.showPage(2));
  EXPECT_EQ(prompt.asked.size(), 2u);

  edit(p, 1029)->setText("12.5");
  ASSERT_TRUE(sheet.applyPages());
  // The first page was opened too and writes its unchanged values first.
  const auto names = written();
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(
      std::vector<std::string>(names.begin() + 10, names.end()),
      (std::vector<std::string>{"StationLocation", "StationIndex", "StationLattitude", "StationLongitude",
                                "StationAltitude", "Point1Azimuth", "Point1Elevation"}));
  EXPECT_EQ(config->StationLocation, "Долгопрудный");
  EXPECT_NE(hiveText().find("\"StationLocation\"=\"Долгопрудный\""), std::string::npos);
  expectValue("StationIndex", dword(27713u));
  expectValue("StationLattitude", dword(56u));
  expectValue("StationLongitude", dword(37u));
  expectValue("StationAltitude", dword(187u));
  expectValue("Point1Azimuth", dword(-45.5f));
  expectValue("Point1Elevation", dword(12.5f));
}

TEST_F(SettingsSheet, AStationNameTooLongToReadBackIsNotAccepted) {
  COptionsDlg sheet(*config, prompt);
  ASSERT_TRUE(sheet.showPage(1));
  // Two hundred characters are cut to 127 on apply. A new StationConfig reading the same key gets
  // exactly the stored name back.
  edit(sheet.page(1), 1018)->setText(QString(200, QChar(0x0416))); // 200 × "Ж"
  ASSERT_TRUE(sheet.applyPages());
  EXPECT_EQ(QString::fromStdString(config->StationLocation).size(), 127);
  // The next start reads the whole name back.
  StationConfig again(kStationKeyPath, f.log);
  EXPECT_EQ(again.StationLocation, config->StationLocation);
}

TEST_F(SettingsSheet, InterfacePageFollowsTheClockChoiceAndAsksForARestart) {
  COptionsDlg sheet(*config, prompt);
  ASSERT_TRUE(sheet.showPage(2));
  auto *page = static_cast<CIntrfPropPage *>(sheet.page(2));
  auto *moscow = qobject_cast<QRadioButton *>(page->control(1028));
  auto *local = qobject_cast<QRadioButton *>(page->control(1027));
  // The fixture's ClockMode 2 checks Moscow time and enables the difference field, which shows the
  // stored 3.
  EXPECT_TRUE(moscow->isChecked());
  EXPECT_TRUE(page->control(1010)->isEnabled());
  EXPECT_TRUE(page->control(1032)->isEnabled());
  EXPECT_EQ(edit(page, 1032)->text(), "3");

  // Local time: the difference is neither checked nor stored.
  local->click();
  EXPECT_FALSE(page->control(1010)->isEnabled());
  EXPECT_FALSE(page->control(1032)->isEnabled());
  edit(page, 1032)->setText("99");
  ASSERT_TRUE(sheet.applyPages());
  EXPECT_EQ(config->ClockMode, 1u);
  EXPECT_EQ(config->LocalToMoscowDiff, 3);
  expectValue("ClockMode", dword(1u));
  expectValue("LocalToMoscowDiff", dword(3u));
  const auto names = written();
  // Eleven writes: the first page's ten plus ClockMode. Changing the mode raises the restart
  // warning.
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names.back(), "ClockMode");
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Изменение параметров");
  EXPECT_EQ(prompt.asked[0].text, "Изменения вступят в силу после перезапуска программы!");
  EXPECT_EQ(prompt.asked[0].icon, platform::PromptIcon::Warning);

  // Moscow time again: the difference is written before the mode.
  COptionsDlg again(*config, prompt);
  ASSERT_TRUE(again.showPage(2));
  auto *p2 = again.page(2);
  qobject_cast<QRadioButton *>(p2->control(1028))->click();
  EXPECT_TRUE(p2->control(1032)->isEnabled());
  edit(p2, 1032)->setText("11");
  // With the Moscow clock the difference is checked against -3…10, so 11 is refused and -2 passes.
  // The accepted apply adds twelve writes, ending with the difference and then the mode.
  EXPECT_FALSE(again.applyPages());
  EXPECT_EQ(prompt.asked.back().text, "Enter an integer between -3 and 10.");
  edit(p2, 1032)->setText("-2");
  ASSERT_TRUE(again.applyPages());
  const auto after = written();
  ASSERT_EQ(after.size(), 11u + 12u);
  EXPECT_EQ(after[after.size() - 2], "LocalToMoscowDiff");
  EXPECT_EQ(after.back(), "ClockMode");
  expectValue("LocalToMoscowDiff", dword(uint32_t(-2)));
  expectValue("ClockMode", dword(2u));
}

// The offset is checked against -10…10, so -11 is refused. The value -7 is stored as a
// two's-complement dword.
TEST_F(SettingsSheet, DeviationPageWritesTheOffset) {
  COptionsDlg sheet(*config, prompt);
  ASSERT_TRUE(sheet.showPage(3));
  edit(sheet.page(3), 1045)->setText("-11");
  EXPECT_FALSE(sheet.applyPages());
  EXPECT_EQ(prompt.asked.back().text, "Enter an integer between -10 and 10.");
  edit(sheet.page(3), 1045)->setText("-7");
  ASSERT_TRUE(sheet.applyPages());
  EXPECT_EQ(config->DeviationSenderFreq, -7);
  EXPECT_EQ(written().back(), "DeviationSenderFreq");
  expectValue("DeviationSenderFreq", dword(uint32_t(-7)));
}

TEST_F(SettingsSheet, EveryPageShowsItsTextsWhole) {
  COptionsDlg sheet(*config, prompt);
  const char *names[] = {"settings-tracking.png", "settings-station.png", "settings-interface.png",
                         "settings-deviation.png"};
  // Each page is shown, saved as a picture and checked for clipped texts. SCOPED_TRACE names the
  // page in any failure.
  for (int i = 0; i < sheet.pageCount(); ++i) {
    ASSERT_TRUE(sheet.showPage(i));
    saveScreenshot(sheet, names[i]);
    SCOPED_TRACE(names[i]);
    expectUnclipped(*sheet.page(i));
  }
}

} // namespace
