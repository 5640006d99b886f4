// Scanning through SANE's own test scanner: grey, line art, 16-bit, one-pass and three-pass colour,
// and a hand scanner that does not know its height beforehand.
#include "platform/Scanner.h"
#include "TestSupport.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// The list of sources is read after ConfigureTestScanner has run, so call this before Configure:
// calling it later would put other settings in place of the test's own.
bool HaveTestScanner() {
  ConfigureTestScanner("");
  return TScanner::Sources().contains(QStringLiteral("test:0"));
}

void Configure(const char* Lines) {
  ConfigureTestScanner(Lines);
}

} // namespace

TEST(Scanner, EveryFrameLayoutOfTheTestScannerComesBackAsOnePicture) {
  // GTEST_SKIP returns from the test, so a machine without the backend reports a skip and not a
  // failure.
  if (!HaveTestScanner()) GTEST_SKIP() << "SANE's test backend is not installed (libsane1)";
  struct TCase {
    const char* Conf;
    QRgb Pixel; // of the top-left corner; 0 when the pattern decides
    bool UnknownHeight = false;
  };
  // qRgb sets alpha to 255, so comparing with these values also requires opaque pixels. The 16-bit
  // white has to come down to exactly 255 per channel.
  const TCase cases[] = {
      {"mode Gray\ndepth 8\ntest-picture \"Solid black\"\n", qRgb(0, 0, 0)},
      {"mode Gray\ndepth 1\ntest-picture \"Solid white\"\n", qRgb(255, 255, 255)},
      {"mode Gray\ndepth 16\ntest-picture \"Solid white\"\n", qRgb(255, 255, 255)},
      {"mode Color\ndepth 8\ntest-picture \"Solid white\"\n", qRgb(255, 255, 255)},
      {"mode Color\ndepth 8\nthree-pass true\ntest-picture \"Solid white\"\n", qRgb(255, 255, 255)},
      {"mode Gray\ndepth 8\nhand-scanner true\ntest-picture \"Solid black\"\n", qRgb(0, 0, 0), true},
  };
  for (const TCase& c : cases) {
    Configure(c.Conf);
    const QImage image = TScanner::Acquire(QStringLiteral("test:0"));
    // An assertion, not an expectation, because the pixel reads below need a picture to read from.
    ASSERT_FALSE(image.isNull()) << c.Conf;
    EXPECT_GT(image.width(), 40) << c.Conf;
    EXPECT_GT(image.height(), 40) << c.Conf;
    EXPECT_EQ(image.pixel(0, 0), c.Pixel) << c.Conf;
    // The far corner belongs to the last line and column, so a picture cut off or padded in
    // another colour fails here.
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), c.Pixel) << c.Conf;
  }
  // One-pass and three-pass colour give the same picture.
  Configure("mode Color\ntest-picture \"Color pattern\"\n");
  const QImage one = TScanner::Acquire(QStringLiteral("test:0"));
  Configure("mode Color\nthree-pass true\ntest-picture \"Color pattern\"\n");
  const QImage three = TScanner::Acquire(QStringLiteral("test:0"));
  EXPECT_EQ(one, three);
  // Two blank pictures would be equal as well; asking for more than two colours rules that out.
  EXPECT_GT(one.convertToFormat(QImage::Format_Indexed8).colorCount(), 2);
}

TEST(Scanner, AnUnknownDeviceIsAnError) {
  if (!HaveTestScanner()) GTEST_SKIP() << "SANE's test backend is not installed (libsane1)";
  EXPECT_THROW(TScanner::Acquire(QStringLiteral("test:7")), Exception);
}
