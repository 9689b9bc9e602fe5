// DeviceDatabase.h — the process-wide keyboard database: the connection to the selected keyboard's
// file, its lock, and every operation the program runs against the tables. Other code never writes
// SQL; it calls these operations. Failures are results (false, 0, empty lists); nothing is shown.
//
// Threads: every table operation may be called from the UI thread and the worker thread at once;
// each holds `lock` for its whole run, and bulk rewrites hold it for their whole transaction, so
// no other thread's statement can land inside them. Opening and closing take the same lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/WideString.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteStatement.h"
#include "storage/TableRecords.h"

class DeviceDatabase : public SQLiteDB {
public:
    /// The light id under which per-key colours are kept.
    static constexpr int kKeyLightId = 128;
    /// The light ids of the three per-key colour sets; the first is the one every database has.
    static constexpr std::array<int, 3> kKeyLightSets = {kKeyLightId, 129, 130};
    /// `macro_type` of a key that plays a macro; its `macro_value` is a macro id.
    static constexpr int kMacroKeyType = 3;
    /// Macro record type of a pure delay.
    static constexpr int kDelayRecordType = 1;

    /// The single process-wide database, made on first use (thread-safe). Any thread.
    static DeviceDatabase& Instance();

    /// A separate database object, for tools and tests that need a second file open.
    DeviceDatabase() = default;
    ~DeviceDatabase() override;

    // --- The file -------------------------------------------------------------------------

    /// Opens "<folder>/db/<keyboard>_data_v1.db", creating it (and the db folder) when missing.
    /// An existing file is used as it is. Returns the result and keeps it (IsOpenForDevice). UI
    /// thread.
    bool OpenForDevice(const WideString& dataFolder, const WideString& keyboardName);
    /// Makes a new file at Path() with every table and index; true when every statement ran.
    /// Does nothing and returns true when a connection is already open. UI thread.
    bool CreateDatabase();
    /// Closes the connection when the last OpenForDevice succeeded (keyboard switch, reset, exit).
    void CloseForDevice();
    /// Deletes the keyboard's file with its journal files. The caller closes first. UI thread.
    void DeleteDatabaseFile(const WideString& dataFolder, const WideString& keyboardName);

    bool IsOpenForDevice() const { return open_; }
    /// UTF-8 path of the file last opened or created.
    std::string Path() const;

    /// Runs `work` as one transaction under the lock: committed when it returns true, rolled back
    /// otherwise. Operations called inside nest in it. Returns whether the work was committed.
    bool RunInTransaction(const std::function<bool()>& work);

    // --- Configuration --------------------------------------------------------------------

    /// Writes the eleven default configuration rows under profile 1.
    void InsertDefaultConfig();
    /// The light id of the per-key colour set the keyboard is sent: the "custom_light_id" row of
    /// profile 1 when it names one of kKeyLightSets, else kKeyLightId (a database that never
    /// chose a set, or an older one).
    int GetSelectedKeyLightId();
    /// Makes `lightId` (one of kKeyLightSets) the set the keyboard is sent. False for another id
    /// or a failed write.
    bool SetSelectedKeyLightId(int lightId);

    // --- Profiles (t_profile_data) --------------------------------------------------------

    /// New profile from `name` and `app` (status and type 0); its id, or 0 on failure.
    int AddProfile(const ProfileData& record);
    bool DeleteProfile(int profile);
    bool RenameProfile(int profile, const WideString& name);
    /// Empties `name`, then fills it when the profile exists; true when found.
    bool GetProfileName(int profile, WideString& name);
    /// Every profile in row order; returns the count.
    int LoadProfiles(std::vector<ProfileData>& list);
    /// Writes the profile's `app` text (its applications, see ProfileApplications.h).
    bool SetProfileApplications(int profile, const WideString& app);
    /// Marks `profile` the only active one; the result of marking it.
    bool SetActiveProfile(int profile);
    /// The first active profile, or 0.
    int GetActiveProfile();

    // --- Key assignments (t_key_macro_data) -----------------------------------------------

    /// Replaces the row of the record's profile, Fn layer and key. A record whose `key_code` is 0
    /// changes nothing; one whose `macro_value` and `macro_value2` are both 0 only deletes (the key
    /// keeps its default function). Returns the new `key_id`, or 0 when nothing was inserted.
    int SaveKeyMacro(const KeyMacroData& record);
    bool GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroData& record);
    int LoadKeyMacros(int profile, int fnLayer, std::vector<KeyMacroData>& list);
    bool RenameMacroInKeys(int macroId, const WideString& name);
    bool DeleteMacroFromKeys(int macroId);
    void DeleteProfileKeys(int profile);
    /// Deletes every key row of `profile` and saves `keys` under it (as SaveKeyMacro does) in one
    /// transaction; on any failure the old rows stay. True when committed.
    bool ReplaceProfileKeys(int profile, const std::vector<KeyMacroData>& keys);

    // --- Extra key-function data (t_key_otherdata) ----------------------------------------

    /// New row; its id (`macro_value`), or 0.
    int AddKeyOtherData(const KeyOtherData& record);
    /// Fills the outputs only when the row exists.
    void GetKeyOtherData(int macroValue, WideString& macroDesc, WideString& param, int& type);

    // --- Imported actions waiting for the user (t_configdata rows "unconfirmed_action") ---

    /// Marks the extra-data row `macroValue` as brought by an import: its program, address or
    /// text runs only once the user confirmed it. False when the mark could not be stored.
    bool MarkActionUnconfirmed(int macroValue);
    /// True while the extra-data row `macroValue` waits for the user's confirmation.
    bool IsActionUnconfirmed(int macroValue);
    /// The keys of `profile` (Fn layer 0) whose actions wait, in key order.
    std::vector<KeyMacroData> UnconfirmedKeys(int profile);
    /// The user allowed the actions of `macroValues`: they run from now on. Marks of rows that no
    /// key uses any more go too. True when committed.
    bool ConfirmActions(const std::vector<int>& macroValues);

    // --- Lights (t_light_data) ------------------------------------------------------------

    int CountLights(int profile);
    int AddLight(const LightData& record);
    bool UpdateLight(int profile, int mode, const LightData& record);
    /// Marks the one mode of one profile active in the whole table; the result of marking it.
    bool SetActiveLight(int profile, int mode);
    int GetActiveLightMode(int profile);
    bool GetLight(int profile, int mode, LightData& record);
    int LoadLights(int profile, std::vector<LightData>& list);

    // --- Per-key colours (t_key_light_data) -----------------------------------------------

    /// Inserts the records in one transaction. Returns their number when committed, 0 when
    /// anything failed (then nothing was inserted).
    int AddKeyLights(const std::vector<KeyLightData>& records);
    /// Deletes the colours of light id 128 (or of `lightId`).
    bool DeleteKeyLights();
    bool DeleteKeyLights(int lightId);
    int LoadKeyLights(int lightId, std::vector<KeyLightData>& list);
    /// DeleteKeyLights and AddKeyLights as one transaction: the old colours stay unless every
    /// new one was written. True when committed. Without `lightId` the rows of 128 are replaced;
    /// the records carry their own light id either way.
    bool ReplaceKeyLights(const std::vector<KeyLightData>& records);
    bool ReplaceKeyLights(int lightId, const std::vector<KeyLightData>& records);

    // --- Macros (t_macro_data, t_macrorecord) ---------------------------------------------

    /// New macro named `name` (played once, delay type 1); its id, or 0.
    int AddMacro(const WideString& name);
    /// New macro from the record's header; its id, or 0.
    int InsertMacro(const MacroData& record);
    bool RenameMacro(int macroId, const WideString& name);
    /// Writes `play_times`, `delay_type`, `delay_time` of the record's macro.
    bool UpdateMacroPlayback(const MacroData& record);
    /// Deletes the macro, its records and the key rows bound to it, in one transaction; true when
    /// all went. The key rows it removed are kept (TakeKeysOfDeletedMacro) so that the keyboard
    /// can still be told to clear those keys, whenever it is there to hear it.
    bool DeleteMacro(int macroId);
    /// The key rows that deleting macro `macroId` removed, handed out once (empty when none, or
    /// already taken). Forgotten when the file is closed.
    std::vector<KeyMacroData> TakeKeysOfDeletedMacro(int macroId);
    bool GetMacroPlayTimes(int macroId, int& playTimes);
    bool GetMacro(int macroId, MacroData& record);
    int LoadMacros(std::vector<MacroData>& list);
    /// New record; its id, or 0.
    int AddMacroRecord(const MacroRecord& record);
    /// Inserts the records in one transaction; true when committed (else none was inserted).
    bool AddMacroRecords(const std::vector<MacroRecord>& records);
    /// The macro's records in ascending `record_index`; returns the count.
    int LoadMacroRecords(int macroId, std::vector<MacroRecord>& list);
    bool DeleteMacroRecords(int macroId);
    /// Number of the macro's records that are not delays.
    int CountMacroKeyRecords(int macroId);
    /// DeleteMacroRecords and AddMacroRecords as one transaction (each record gets `macro_id`):
    /// the old records stay unless every new one was written. True when committed.
    bool ReplaceMacroRecords(int macroId, const std::vector<MacroRecord>& records);
    /// InsertMacro and its records in one transaction; the new id, or 0 (then nothing was written).
    int InsertMacroWithRecords(const MacroData& header, const std::vector<MacroRecord>& records);

    // --- Music layer (t_musiclayer_data) --------------------------------------------------

    int CountMusicLayers();
    int AddMusicLayer(const WideString& name, int foremode);
    bool GetMusicLayer(int layerId, MusicLayerData& record);
    bool UpdateMusicLayer(const MusicLayerData& record);
    bool SelectMusicLayer();
    int GetSelectedMusicLayer();

private:
    int InsertRow(SQLiteStatement& statement);
    /// Prepares `sql` into `statement` and binds `values` to its parameters in order. Returns
    /// the preparation's result. Caller holds the lock.
    template <class... Values>
    int PrepareWith(SQLiteStatement& statement, const std::string& sql, const Values&... values) {
        const int result = Prepare(statement, sql);
        statement.Bind(values...);
        return result;
    }
    /// Prepares `sql` with `values` under the lock and returns what `use(statement)` makes of
    /// it. Every one-statement operation below runs through here.
    template <class Use, class... Values>
    auto WithStatement(Use use, const std::string& sql, const Values&... values) {
        std::lock_guard guard(lock_);
        SQLiteStatement statement;
        PrepareWith(statement, sql, values...);
        return use(statement);
    }
    /// Runs one statement that returns no rows; true when it succeeded.
    template <class... Values>
    bool Run(const std::string& sql, const Values&... values) {
        return WithStatement(&StepSucceeded, sql, values...);
    }
    /// Runs one INSERT; the new row's id, or 0 when it failed.
    template <class... Values>
    int Insert(const std::string& sql, const Values&... values) {
        return WithStatement([this](SQLiteStatement& statement) { return InsertRow(statement); },
                             sql, values...);
    }
    /// The first column of the query's first row, or `fallback` when it returns none.
    template <class... Values>
    int QueryInt(int fallback, const std::string& sql, const Values&... values) {
        return WithStatement(
            [fallback](SQLiteStatement& statement) { return FirstInt(statement, fallback); }, sql,
            values...);
    }
    /// Replaces `list` with the query's rows, each filled by `read(statement, row)`; the count.
    /// (DeviceDatabaseRows.h)
    template <class Row, class Reader, class... Values>
    int LoadRows(std::vector<Row>& list, Reader read, const std::string& sql,
                 const Values&... values);
    /// Hands the query's first row to `read(statement)`; false when it returns none.
    template <class Reader, class... Values>
    bool ReadFirstRow(Reader read, const std::string& sql, const Values&... values);
    // One step: true for OK, a row or done.
    static bool StepSucceeded(SQLiteStatement& statement);
    // One step: the first column of the row it gives, or `fallback` without one.
    static int FirstInt(SQLiteStatement& statement, int fallback);
    // Inserts the records under `macroId` (each under its own macro_id when it is 0).
    bool InsertMacroRecordsLocked(const std::vector<MacroRecord>& records, int macroId);
    // Reads the key rows bound to macro `macroId` into `rows` and deletes them.
    bool RemoveKeysOfMacroLocked(int macroId, std::vector<KeyMacroData>& rows);
    // Saves each record as SaveKeyMacro does; `lastKeyId` is the id of the last row inserted.
    // With `noStoredRows` the caller has just deleted every row these records could replace.
    bool SaveKeyMacrosLocked(const std::vector<KeyMacroData>& records, int& lastKeyId,
                             bool noStoredRows = false);

    mutable std::recursive_mutex lock_;  // guards the connection and path_; held by every operation
    std::string path_;
    std::string key_;                // always empty: the file has no key
    std::atomic<bool> open_{false};  // read without the lock by IsOpenForDevice
    // Key rows of deleted macros not yet taken, by macro id; guarded by lock_.
    std::map<int, std::vector<KeyMacroData>> keysOfDeletedMacros_;
};
