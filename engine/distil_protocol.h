#pragma once
#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// The messages between the converter and its engine program, gridscribe-distil, over their
// channel (platform::MessageChannel). The program serves one job after another, each in an
// engine instance of its own:
//   program → converter  Hello    once, when the library is loaded (or could not be)
//   converter → program  Prepare  the argument list, the input file last: the instance is
//                                 made and takes the list but the input file
//   converter → program  Go       run the input file (payload: the reader), or
//                        Cancel   drop the prepared instance
//   program → converter  Output   what the engine wrote, as it comes
//   program → converter  Done     the job's result code; exactly one per Prepare
namespace distil {

enum Message : char {
  kHello = 'h',
  kPrepare = 'p',
  kGo = 'g',
  kCancel = 'c',
  kOutput = 'o',
  kDone = 'd',
};

// The payload of Go: the reader for a PDF job.
inline constexpr char kEstablishedReader = 'e';
inline constexpr char kNewerReader = 'n';

// How far the program got with the engine library.
enum class LibraryState { Missing, Unloaded, Unbound, Bound };

struct Hello {
  LibraryState state = LibraryState::Missing;
  QString dllPath;  // the library file
  QString libPath;  // its search path; may be empty
};

QByteArray EncodeHello(const Hello& hello);
bool DecodeHello(const QByteArray& payload, Hello& hello);

// The argument list, each argument ended by a null byte.
QByteArray EncodeArguments(const std::vector<std::string>& arguments);
std::vector<std::string> DecodeArguments(const QByteArray& payload);

QByteArray EncodeCode(int code);
bool DecodeCode(const QByteArray& payload, int& code);

}  // namespace distil

namespace distil {

// The program's switch naming its scratch folder (also its TMPDIR): the engine's temporary
// files (gs_*) go there and go with the job.
inline constexpr char kScratchSwitch[] = "--scratch";

// Removes the engine's temporary files from a scratch folder; with the folder itself when
// asked (retried for a moment while the engine still makes files there). Nothing else is
// touched.
void ClearScratch(const QString& folder, bool removeFolder);

}  // namespace distil
