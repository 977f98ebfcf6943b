/*
 * Checks the argument list that the engine receives for given options, mostly by changing
 * g_optionParams and rebuilding the list. The options are global, so the fixture resets them
 * before each test, and loops whose cases change different fields reset them again for each case.
 * Tests then compare the whole list, a slice between two known elements or single elements,
 * because the order of the switches matters as much as their text. Messages raised while building
 * go to a recorder instead of the screen. The PDF/A test stands outside the fixture and sets up
 * its own home and job folder, since it also reads a file written beside the job.
 */
#include "engine/distiller.h"
#include "engine/distiller_args.h"
#include "engine/engine_handle.h"
#include "engine/pdfa_args.h"
#include "engine/security_args.h"
#include "platform/message_request.h"
#include "settings/options_store.h"
#include "tests/engine/engine_fixture.h"
#include "tests/settings/qstring_printer.h"
#include "tests/settings/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The switches every list starts with: "-q" to "-dOmitXMP=true".
constexpr std::size_t kFixedSwitches = 8;

// Both paths contain spaces, so the expected lists also show that a path stays one element and
// gets no quotes.
const QString kInput = QStringLiteral("/in dir/Book 1.ps");
const QString kOutput = QStringLiteral("/out dir/Book 1.pdf");

// A EngineHandle as a conversion makes it; the empty paths keep it from running.
std::unique_ptr<EngineHandle> BareApi() {
  return std::make_unique<EngineHandle>();
}

// Reads g_optionParams as it stands at the call, so a test must set its options first. The output
// path, search path and message callback are parameters because some tests vary them.
Args ArgsFor(const QString& output, const QString& searchPath, const EngineNotify& notify) {
  DistillerArgs args;
  BuildDistillerArgs(kInput, output, searchPath, g_optionParams, args, notify);
  // This holds for the image cases too, where PostScript text follows "-c": that text is expected
  // among the arguments, not in Code().
  EXPECT_TRUE(args.Code().empty());
  EXPECT_EQ(args.Argv().size(), args.Args().size() + 1);
  return args.Args();
}

// The members are built before SetUp runs, so the temporary home is already in place when the
// options are reset. The recorder is new for each test but is not emptied between the builds
// within one.
class DistillerArgsTest : public ::testing::Test {
 protected:
  // Without this, a value set by an earlier test in the same process would show up in the next
  // list.
  void SetUp() override { ResetOptions(); }

  // The list for the current options.
  Args Build(const QString& searchPath = QString()) {
    return ArgsFor(kOutput, searchPath, m_recorder.Notify());
  }

  // The elements from the first after `first` up to, not including, `last`.
  Args Between(const std::string& first, const std::string& last) {
    // Builds the list anew, so the options must be set before the call and any message is recorded
    // once more for each call.
    const Args args = Build();
    auto begin = std::find(args.begin(), args.end(), first);
    auto end = std::find(args.begin(), args.end(), last);
    // A missing or misplaced border gives a one-element list naming both borders, so the caller's
    // comparison fails with a readable text instead of walking an invalid range.
    if (begin == args.end() || end == args.end() || end < begin)
      return {"<missing " + first + " or " + last + ">"};
    return Args(begin + 1, end);
  }

  // With an empty search path, the "-I" element is made from the lib and fonts folders below this
  // one.
  std::string SystemFolder() const { return m_home.SystemFolder().toStdString(); }

  TempHome m_home;
  MessageRecorder m_recorder;
};

// This is the one test that fixes the complete order. With only default options there is no
// PostScript to run, so "-c" is followed directly by "-f" and the input comes last. "-q" appears
// twice, at the start and again just before the output file.
TEST_F(DistillerArgsTest, DefaultOptionsGiveTheWholeList) {
  const std::string s = SystemFolder();
  const Args expected{"-q",
                      "-dNOPAUSE",
                      "-dSAFER",
                      "-dBATCH",
                      "-sDEVICE=pdfwrite",
                      "-dPDFSETTINGS=/printer",
                      "-dDetectDuplicateImages=true",
                      "-dOmitXMP=true",
                      "-I" + s + "/lib/:" + s + "/fonts/",
                      "-dCompatibilityLevel=1.4",
                      "-r300x300",
                      "-dProcessColorModel=/DeviceRGB",
                      "-dAutoRotatePages=/All",
                      "-dCompressPages=true",
                      "-dEmbedAllFonts=true",
                      "-dSubsetFonts=true",
                      "-dMaxSubsetPct=100",
                      "-dConvertCMYKImagesToRGB=false",
                      "-dUCRandBGInfo=/Preserve",
                      "-dUseFlateCompression=true",
                      "-dParseDSCCommentsForDocInfo=true",
                      "-dParseDSCComments=true",
                      "-dOPM=0",
                      "-dOffOptimizations=0",
                      "-dLockDistillerParams=false",
                      "-dGrayImageDepth=-1",
                      "-dDefaultRenderingIntent=/Default",
                      "-dASCII85EncodePages=false",
                      "-dTransferFunctionInfo=/Remove",
                      "-dPreserveHalftoneInfo=false",
                      "-dOptimize=true",
                      "-dDetectBlends=true",
                      "-dNEWPDF=false",
                      "-q",
                      "-sOutputFile=/out dir/Book 1.pdf",
                      "-dEncodeColorImages=true",
                      "-dAutoFilterColorImages=true",
                      "-dEncodeGrayImages=true",
                      "-dAutoFilterGrayImages=true",
                      "-dEncodeMonoImages=true",
                      "-dMonoImageFilter=/CCITTFaxEncode",
                      "-dDownsampleMonoImages=false",
                      "-c",
                      "-f",
                      "/in dir/Book 1.ps"};
  EXPECT_EQ(Build(), expected);
  EXPECT_TRUE(m_recorder.messages.empty());
}

TEST_F(DistillerArgsTest, EveryOtherChoiceOfTheGeneralOptions) {
  OptionParams& o = g_optionParams;
  // The fields hold positions in lists, not the values themselves: compatibility 0 becomes 1.2 and
  // resolution 5 becomes 1800x1800.
  o.compatibility = 0;
  o.resolution = 5;
  // Grey is the choice that needs two elements, the colour model and a conversion strategy; the
  // default RGB list has only the first.
  o.colorModel = 2;
  o.autoRotatePages = 2;
  o.compressText = 0;
  o.embedAllFonts = 0;
  o.subsetFonts = 0;
  o.convertCmykImagesToRgb = 1;
  o.preserveTransferFunctions = 1;
  o.preserveHalftone = 1;
  o.preserveOverprintSettings = 0;  // switches nothing: -dOPM stays 0
  o.preserveOverprint = 1;
  // A search path that is passed in is taken unchanged after "-I" and replaces the folders of the
  // system folder.
  const Args args = Build(QStringLiteral("/opt/engine/lib:/opt/engine/fonts"));
  const Args expected{"-I/opt/engine/lib:/opt/engine/fonts",
                      "-dCompatibilityLevel=1.2",
                      "-r1800x1800",
                      "-dProcessColorModel=/DeviceGray",
                      "-sColorConversionStrategy=Gray",
                      "-dAutoRotatePages=/PageByPage",
                      "-dCompressPages=false",
                      "-dEmbedAllFonts=false",
                      "-dSubsetFonts=false",
                      "-dMaxSubsetPct=100",
                      "-dConvertCMYKImagesToRGB=true",
                      "-dUCRandBGInfo=/Preserve",
                      "-dUseFlateCompression=true",
                      "-dParseDSCCommentsForDocInfo=true",
                      "-dParseDSCComments=true",
                      "-dOPM=0",
                      "-dOffOptimizations=0",
                      "-dLockDistillerParams=false",
                      "-dGrayImageDepth=-1",
                      "-dDefaultRenderingIntent=/Default",
                      "-dASCII85EncodePages=false",
                      "-dTransferFunctionInfo=/Preserve",
                      "-dPreserveHalftoneInfo=true"};
  // Guards the iterators below: 8 fixed switches and 23 expected ones mean the list needs at least
  // 31 elements.
  ASSERT_GE(args.size(), kFixedSwitches + expected.size());
  EXPECT_EQ(Args(args.begin() + static_cast<long>(kFixedSwitches),
                 args.begin() + static_cast<long>(kFixedSwitches + expected.size())),
            expected);
}

// A value out of range is not moved to the nearer limit: -5 gives 100, not 0. Zero itself is valid
// and is written as 0.
TEST_F(DistillerArgsTest, SubsetPercentOutsideZeroToHundredIsWrittenAsHundred) {
  const struct {
    int32_t stored;
    const char* element;
  } cases[] = {{150, "-dMaxSubsetPct=100"},
               {-5, "-dMaxSubsetPct=100"},
               {0, "-dMaxSubsetPct=0"},
               {100, "-dMaxSubsetPct=100"},
               {37, "-dMaxSubsetPct=37"}};
  for (const auto& c : cases) {
    // No reset is needed between rounds, because each one overwrites the only field that changes.
    g_optionParams.subsetPercent = c.stored;
    const Args args = Build();
    EXPECT_NE(std::find(args.begin(), args.end(), c.element), args.end()) << c.stored;
  }
}

// An unknown position drops its switch instead of falling back to a default, which leaves the
// choice to the engine. The build still goes through.
TEST_F(DistillerArgsTest, ValuesOutsideTheirListsAddNoSwitch) {
  g_optionParams.compatibility = 3;
  g_optionParams.resolution = -1;
  g_optionParams.colorModel = 9;
  const Args args = Build();
  for (const std::string& arg : args) {
    // rfind with position 0 can match only at the very start, so a result of 0 means the element
    // begins with this text.
    EXPECT_NE(arg.rfind("-dCompatibilityLevel=", 0), 0u) << arg;
    EXPECT_NE(arg.rfind("-r", 0), 0u) << arg;
    EXPECT_NE(arg.rfind("-dProcessColorModel=", 0), 0u) << arg;
    // An unknown colour model must drop the strategy that belongs to grey as well, not just the
    // model.
    EXPECT_NE(arg.rfind("-sColorConversionStrategy=", 0), 0u) << arg;
  }
}

// The image switches and the code come after the output switch and before "-f".
TEST_F(DistillerArgsTest, ImageSwitchesAndCode) {
  // What grey and monochrome images give under default options. Cases that leave one of these
  // kinds alone reuse the list, so their own expectations show only what they change.
  const std::string defaultGrey[] = {"-dEncodeGrayImages=true", "-dAutoFilterGrayImages=true"};
  const std::string defaultMono[] = {"-dEncodeMonoImages=true", "-dMonoImageFilter=/CCITTFaxEncode",
                                     "-dDownsampleMonoImages=false"};
  // Puts the parts one after another in the order given, which must be the order of the engine's
  // list: colour, grey, pass-through, monochrome, then "-c" and any code.
  const auto join = [](std::initializer_list<Args> parts) {
    Args all;
    for (const Args& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Args grey(std::begin(defaultGrey), std::end(defaultGrey));
  const Args mono(std::begin(defaultMono), std::end(defaultMono));
  const struct {
    const char* name;
    std::function<void(OptionParams&)> set;
    Args expected;
  } cases[] = {
      {"JPEG-Medium, averaging to 150",
       [](OptionParams& o) {
         // The JPEG choices run from 1 to 5 with falling QFactor: 2, 0.9, 0.5, 0.25 and 0.1. A
         // larger factor means stronger compression, so Maximum and Minimum name the compression
         // and not the quality.
         o.colorImageCompression = 3;
         o.resampleColorImages = 1;
         o.colorImageResampleMethod = 1;
         // A position again: 0 stands for 150 here, and 5 stands for 2400 in the grey case further
         // down.
         o.colorImageResolution = 0;
       },
       join({{"-dEncodeColorImages=true", "-dAutoFilterColorImages=false", "-dDownsampleColorImages=true",
              "-dColorImageDownsampleType=/Average", "-dColorImageResolution=150",
              "-dColorImageFilter=/DCTEncode"},
             grey,
             {"-dPassThroughJPEGImages=false"},
             mono,
             {"-c",
              "<< /ColorImageDict <</QFactor 0.5 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]>> >> "
              "setdistillerparams"}})},
      {"Automatic ignores resampling",
       [](OptionParams& o) {
         // While the filter is chosen automatically, these flags add no downsampling element, and
         // no pass-through switch appears either.
         o.resampleColorImages = 1;
         o.resampleGreyImages = 1;
       },
       join({{"-dEncodeColorImages=true", "-dAutoFilterColorImages=true"}, grey, mono, {"-c"}})},
      {"JPEG-Maximum colour, JPEG-Minimum grey subsampled to 2400, no resampling of colour",
       [](OptionParams& o) {
         o.colorImageCompression = 1;
         // Only this choice has sample factors of [1 1 1 1], so colour detail is not reduced; the
         // other four use [2 1 1 2].
         o.greyImageCompression = 5;
         o.resampleGreyImages = 1;
         o.greyImageResampleMethod = 0;
         o.greyImageResolution = 5;
       },
       join({{"-dEncodeColorImages=true", "-dAutoFilterColorImages=false", "-dDownsampleColorImages=false",
              "-dColorImageFilter=/DCTEncode", "-dEncodeGrayImages=true", "-dAutoFilterGrayImages=false",
              "-dDownsampleGrayImages=true", "-dGrayImageDownsampleType=/Subsample",
              "-dGrayImageResolution=2400", "-dGrayImageFilter=/DCTEncode", "-dPassThroughJPEGImages=false"},
             mono,
             {"-c",
              "<< /ColorImageDict <</QFactor 2 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]>> >> "
              "setdistillerparams",
              "<< /GrayImageDict <</QFactor 0.1 /Blend 1 /HSample [1 1 1 1] /VSample [1 1 1 1]>> >> "
              "setdistillerparams"}})},
      {"JPEG-High and JPEG-Low",
       [](OptionParams& o) {
         // With both kinds on JPEG, the two dictionaries follow a single "-c", colour first, and
         // the pass-through switch still appears only once.
         o.colorImageCompression = 2;
         o.greyImageCompression = 4;
       },
       join(
           {{"-dEncodeColorImages=true", "-dAutoFilterColorImages=false", "-dDownsampleColorImages=false",
             "-dColorImageFilter=/DCTEncode", "-dEncodeGrayImages=true", "-dAutoFilterGrayImages=false",
             "-dDownsampleGrayImages=false", "-dGrayImageFilter=/DCTEncode", "-dPassThroughJPEGImages=false"},
            mono,
            {"-c",
             "<< /ColorImageDict <</QFactor 0.9 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]>> >> "
             "setdistillerparams",
             "<< /GrayImageDict <</QFactor 0.25 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]>> >> "
             "setdistillerparams"}})},
      {"ZIP everywhere, monochrome subsampled to 600",
       [](OptionParams& o) {
         // Choice 6 gives /LZWEncode and needs no dictionary, so nothing follows "-c". For
         // monochrome images the same filter is choice 1, as that kind has a list of its own.
         o.colorImageCompression = 6;
         o.greyImageCompression = 6;
         o.monoImageCompression = 1;
         o.resampleMonoImages = 1;
         o.monoImageResampleMethod = 0;
         o.monoImageResolution = 2;
       },
       {"-dEncodeColorImages=true", "-dAutoFilterColorImages=false", "-dDownsampleColorImages=false",
        "-dColorImageFilter=/LZWEncode", "-dEncodeGrayImages=true", "-dAutoFilterGrayImages=false",
        "-dDownsampleGrayImages=false", "-dGrayImageFilter=/LZWEncode", "-dPassThroughJPEGImages=false",
        "-dEncodeMonoImages=true", "-dMonoImageFilter=/LZWEncode", "-dDownsampleMonoImages=true",
        "-dMonoImageDownsampleType=/Subsample", "-dMonoImageResolution=600", "-c"}},
      {"Run-length monochrome, unknown method adds no method element",
       [](OptionParams& o) {
         o.monoImageCompression = 2;
         o.resampleMonoImages = 1;
         // Only the element for the method is left out; downsampling stays on and the resolution,
         // position 3 for 1200, is still written.
         o.monoImageResampleMethod = 7;
         o.monoImageResolution = 3;
       },
       join({{"-dEncodeColorImages=true", "-dAutoFilterColorImages=true"},
             grey,
             {"-dEncodeMonoImages=true", "-dMonoImageFilter=/RunLengthEncode", "-dDownsampleMonoImages=true",
              "-dMonoImageResolution=1200", "-c"}})},
      {"compression off: one element per kind",
       [](OptionParams& o) {
         // Once compression is off, the stored filter and resampling choices add neither switches
         // nor a dictionary. The pass-through switch still appears, because it follows the stored
         // choice and not this flag.
         o.compressColorImages = 0;
         o.colorImageCompression = 3;
         o.resampleColorImages = 1;
         o.compressGreyImages = 0;
         o.greyImageCompression = 2;
         o.compressMonoImages = 0;
         o.resampleMonoImages = 1;
       },
       {"-dEncodeColorImages=false", "-dEncodeGrayImages=false", "-dPassThroughJPEGImages=false",
        "-dEncodeMonoImages=false", "-c"}},
  };
  for (const auto& c : cases) {
    // Each case sets only the fields it is about, so leftovers of the case before would otherwise
    // end up in its list.
    ResetOptions();
    c.set(g_optionParams);
    EXPECT_EQ(Between("-sOutputFile=/out dir/Book 1.pdf", "-f"), c.expected) << c.name;
  }
}

// The key length follows the level, 0 for 40 bit and 1 for 128 bit, while the revision follows the
// PDF version: compatibility 2 gives revision 3 even with 40 bit, and compatibility 1 gives
// revision 2 even with 128 bit. Level 2 adds nothing to the list.
TEST_F(DistillerArgsTest, SecuritySwitchesFollowThePdfSettings) {
  const struct {
    const char* name;
    int32_t use;
    const char* user;
    const char* owner;
    int32_t level;
    int32_t compatibility;
    Args expected;
  } cases[] = {
      {"off", 0, "u", "o", 1, 2, {}},
      {"both passwords, 128 bit, PDF 1.4",
       1,
       "u s",
       "o",
       1,
       2,
       {"-sUserPassword=u s", "-sOwnerPassword=o", "-dPermissions=-2068", "-dEncryptionR=3",
        "-dKeyLength=128"}},
      {"owner only, 40 bit",
       1,
       "",
       "o",
       0,
       2,
       {"-sOwnerPassword=o", "-dPermissions=-20", "-dEncryptionR=3", "-dKeyLength=40"}},
      {"PDF 1.3 keeps revision 2 with 128 bit",
       1,
       "",
       "ö",
       1,
       1,
       {"-sOwnerPassword=\xc3\xb6", "-dPermissions=-2068", "-dEncryptionR=2", "-dKeyLength=128"}},
      {"no owner password: nothing", 1, "u", "", 1, 2, {}},
      {"AES-256: the PDF is encrypted afterwards, not by the engine", 1, "u", "o", 2, 2, {}},
  };
  for (const auto& c : cases) {
    ResetOptions();
    g_optionParams.useSecurity = c.use;
    // Passwords are read as UTF-8 and expected as UTF-8 in the list, so "ö" arrives as the two
    // bytes c3 b6. The user password "u s" shows that a space needs no quoting.
    g_optionParams.userPassword = QString::fromUtf8(c.user);
    g_optionParams.ownerPassword = QString::fromUtf8(c.owner);
    g_optionParams.encryptionLevel = c.level;
    g_optionParams.compatibility = c.compatibility;
    const Args args = Build();
    // Security switches stand between the fixed ones and the search path, so "-I" marks their end.
    // If none are added, it follows the fixed switches directly and the slice is empty.
    const auto search =
        std::find_if(args.begin(), args.end(), [](const std::string& a) { return a.rfind("-I", 0) == 0; });
    ASSERT_NE(search, args.end());
    EXPECT_EQ(Args(args.begin() + static_cast<long>(kFixedSwitches), search), c.expected) << c.name;
  }
  // The recorder collects over all six cases, so a count of one also proves that the switched-off
  // and AES-256 cases stay silent.
  ASSERT_EQ(m_recorder.messages.size(), 1u);  // only for the missing owner password
  EXPECT_EQ(m_recorder.messages[0].caption, "Gridscribe Pro");
  EXPECT_EQ(m_recorder.messages[0].text,
            "The owner password can not be empty, pleaset set it in the option dialog.");
  EXPECT_EQ(m_recorder.messages[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(m_recorder.messages[0].buttons, platform::MessageButtons::Ok);
}

// The value is a signed number whose cleared bits take rights away. -4 has all bits set but the
// lowest two; the default ban on copying clears bit 5, worth 16, which gives -20, and the high
// level also clears bit 12, worth 2048, which gives -2068.
TEST_F(DistillerArgsTest, PermissionValues) {
  const struct {
    const char* name;
    std::function<void(OptionParams&)> set;
    int32_t expected;
  } cases[] = {
      {"defaults, high level", [](OptionParams&) {}, -2068},
      {"defaults, low level", [](OptionParams& o) { o.encryptionLevel = 0; }, -20},
      {"nothing disallowed, low level",
       [](OptionParams& o) {
         o.encryptionLevel = 0;
         o.disallowCopy = 0;
       },
       -4},
      {"everything disallowed, high level, no forms, no screen readers",
       [](OptionParams& o) {
         // Copying is already off by default, so four more bits go: 4 for printing, 8 for changes,
         // 256 for forms and 512 for screen readers. -2068 - 780 is -2848.
         o.disallowPrint = o.disallowCopy = o.disallowModifyDocument = 1;
         o.allowFillForms = o.allowScreenReaders = 0;
       },
       -2848},
      {"disallowed comments clear bit 6, assembly off clears bit 11, low printing off sets bit 12",
       [](OptionParams& o) {
         // Written as a sum to show each bit's share; the result is -1076. Bit 12 comes back when
         // low resolution printing is not allowed, so this field works the other way round from
         // its neighbours.
         o.disallowModifyComments = 1;
         o.allowAssembly = 0;
         o.allowLowResolutionPrint = 0;
       },
       -2068 - 32 - 1024 + 2048},
  };
  for (const auto& c : cases) {
    ResetOptions();
    c.set(g_optionParams);
    EXPECT_EQ(ComputePermissions(g_optionParams), c.expected) << c.name;
  }
}

// Either path alone being empty is enough for false, and the refusal is silent: the caller learns
// of it only from the return value.
TEST_F(DistillerArgsTest, EmptyPathsAddNothingAndRunNothing) {
  const std::unique_ptr<EngineHandle> api = BareApi();
  EXPECT_FALSE(ConvertPsToPdf(QString(), *api, kOutput, g_optionParams, m_recorder.Notify()));
  EXPECT_FALSE(ConvertPsToPdf(kInput, *api, QString(), g_optionParams, m_recorder.Notify()));
  EXPECT_TRUE(m_recorder.messages.empty());
}

// The engine reads '%' in the output name as a page number: it is doubled.
TEST_F(DistillerArgsTest, PercentInTheOutputPathIsEscaped) {
  // The name contains "% d", which a printf-style pattern would take for a number. The callback is
  // empty, as default options raise no message.
  const Args args = ArgsFor(QStringLiteral("/out/100% d.pdf"), QString(), {});
  EXPECT_NE(std::find(args.begin(), args.end(), "-sOutputFile=/out/100%% d.pdf"), args.end());
}

}  // namespace

namespace {

// PDF/A: the engine's PDF/A switches, read access to the folder of its sRGB profile only, and
// the definition file, beside the job, naming that profile by its absolute path; all before the
// PostScript code and the input. The definition file runs before the job, so the output intent
// is in place before the first page.
TEST(PdfaArgs, PdfAModeWithTheProfileOfTheEngine) {
  // Outside the fixture nothing prepares the home or the options, so both are done here, in the
  // fixture's order.
  TempHome home;
  ResetOptions();
  // A real folder is needed because building the list writes the definition file beside the job.
  // The job itself is only named, never created.
  QTemporaryDir jobs;
  const QString job = jobs.path() + QStringLiteral("/temp0001.ps");
  g_optionParams.pdfA = 1;
  DistillerArgs list;
  BuildDistillerArgs(job, kOutput, QString(), g_optionParams, list);
  const Args args = list.Args();
  const auto at = [&](const std::string& arg) {
    // Gives the position of an element, or the size of the list if it is missing. A missing switch
    // thus lies behind "-c" and fails the comparisons below.
    return std::find(args.begin(), args.end(), arg) - args.begin();
  };
  // Uses the same empty search path as the build above, so both look for the profile in the same
  // way. The test stops here on a machine where none is found.
  const QString profile = FindSrgbProfile(QString());
  ASSERT_FALSE(profile.isEmpty());
  EXPECT_TRUE(QFileInfo(profile).isAbsolute());
  // The name comes from the job's: temp0001.ps gives temp0001.pdfa.ps, so jobs with different
  // names in one folder do not share a definition file.
  const std::string definition = (jobs.path() + QStringLiteral("/temp0001.pdfa.ps")).toStdString();
  // The closing slash makes this a permission for the folder that holds the profile, not for a
  // single file.
  const std::string permit = "--permit-file-read=" + QFileInfo(profile).path().toStdString() + "/";
  for (const std::string& arg : {std::string("-dPDFA=2"), std::string("-dPDFACompatibilityPolicy=1"),
                                 std::string("-sColorConversionStrategy=RGB"), permit, definition})
    EXPECT_LT(at(arg), at("-c")) << arg;
  // The engine works through its arguments in order, so the colour conversion has to be set before
  // the definition file runs.
  EXPECT_LT(at("-sColorConversionStrategy=RGB"), at(definition));
  QFile file(QString::fromStdString(definition));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The profile's path must stand in the file as a PostScript string in parentheses, exactly as
  // the search returned it.
  EXPECT_TRUE(file.readAll().contains(("/ICCProfile (" + profile + ") def").toUtf8()));

  // A second list from the same job with the mode off shows that the switches come from the option
  // alone and that nothing of the first build carries over.
  g_optionParams.pdfA = 0;
  DistillerArgs plain;
  BuildDistillerArgs(job, kOutput, QString(), g_optionParams, plain);
  for (const std::string& arg : plain.Args()) EXPECT_EQ(arg.find("PDFA"), std::string::npos) << arg;
}

}  // namespace
