// The journal of the game in progress: a file in the player's state
// folder that gets each answer as it is taken, flushed to disk before the
// game goes on, so that a game cut off (a closed window, a dropped link,
// a crash) can be resumed at the next start. A run that ends in order
// takes its journal away. Nothing here ever stops a game: a journal that
// cannot be written is given up, and the player told why at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "journal/record.h"

// Names another folder for the journals (the tests' scratch folders).
constexpr const char* kStateVariable = "SQUEEZEBOROUGH_STATE_DIR";

struct StatePlace {
    std::string folder;  // UTF-8, made with its parents when missing; empty when
                         // there is nowhere to keep them
    std::string why;     // why there is no folder
};
// The folder kStateVariable names; else squeezeborough under
// $XDG_STATE_HOME (by default ~/.local/state), or on Windows under
// %LOCALAPPDATA%\squeezeborough\state.
StatePlace statePlace();

class AppendFile;

// A journal left by a game that was cut off, held from when it is found
// until it is resumed, kept as a recording or let go, so that no other
// game takes it up or changes it meanwhile.
struct CutOffGame {
    std::string file;
    Record record;
    std::shared_ptr<AppendFile> held;
};
// The cut-off games in the state folder, newest first; those another
// running game holds are left out. A file that cannot be read as one is
// kept aside (renamed), and told in told, as is a name passed over (a
// link, a FIFO, another user's file, one that cannot be read). One cut
// off before the player's name was taken holds nothing to go on with: it
// is removed.
// program is this game's version: a journal another version wrote is
// kept aside too, since its replay might not come to the same game.
std::vector<CutOffGame> findCutOffGames(const std::string& program, std::vector<std::string>& told);

// Begins this run's journal: a new file, or (resumed) the cut-off game's,
// whose answers are already in it and are not written again as the
// replay gives them. Watches the keyboard's answers from here on.
void startJournal(const std::string& program, long long seed);
void resumeJournal(const CutOffGame& game);
// A cut-off game the player chose not to go on with: kept as a recording
// (renamed, told in told), and let go.
void keepAsRecording(CutOffGame& game, std::vector<std::string>& told);
// A cut-off game not taken up now: let go, to be offered at another start.
void letGo(CutOffGame& game);

// Notes of where the game stands, for the question at the next start.
// The answers and notes reach the disk with the next question, flushed
// before it is asked: a game cut off comes back to the last question its
// journal holds, with the screens since the answer before it shown again.
void journalName(const std::string& name);
void journalDay(int game, int day, int days);
// The question about to be asked, in words ("how many lemons to buy").
void journalQuestion(const std::string& question);
// Notes the end of game `game` (now is the time), then keeps its
// recording whole; returns when it ended. A resumed game passing an end
// its journal holds gets that end's time again and changes nothing. 0
// when the terminal went before this end: the game stays cut off, to be
// resumed, and its result is not told now.
long long journalGameEnded(int game, long long now);
// The identity of this run's journal ("001700000000-123456"), which each
// result carries so that a resumed run's results are recorded once;
// empty with no journal.
std::string journalRun();

// Recordings: the answers of each game that reached its end, kept in the
// state folder as <ended>-<seed>-<game>-<run>.recording (the journal's
// text up to that game's end), for --replay; older ones have no run. The
// newest kRecordingsKept are kept, and those keep names.
constexpr std::size_t kRecordingsKept = 10;
void keepRecordings(const std::vector<std::string>& keep);
// The recording of game `game` of the run seeded with seed that ended at
// about endedAt (within a minute), of the journal run (a result with no
// run: one of the older names); empty when there is none.
std::string findRecording(long long seed, int game, long long endedAt, const std::string& run = "");
// When the game of a recording ended, from its name (<ended>-...); 0 for
// a name that does not say (a cut-off game kept as a recording).
long long recordingEndedAt(const std::string& file);
// A recording's text read and checked; false with why.
bool readRecording(const std::string& file, Record& record, std::string& why);

// The run ended in order: its journal goes.
void finishJournal();

// What to tell the player at the end: why the game could not be kept as
// it went, or a recording could not be kept. Empty otherwise.
std::string journalTrouble();

// Stops and forgets the journal (the tests, and a fresh run).
void closeJournal();
