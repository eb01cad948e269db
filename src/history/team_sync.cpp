#include "history/team_sync.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "history/entry_columns.h"
#include "history/server_schema.h"

namespace history {

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

constexpr int kPullBatch = 1000;

bool Exec(PGconn* server, const char* sql, std::string* error) {
  Result result(PQexec(server, sql), PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  *error = PQerrorMessage(server);
  return false;
}

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// An entry's values in the column order above; an empty area goes as NULL.
std::vector<std::string> ValuesOf(const Entry& e) {
  return {e.id,
          std::to_string(e.timeMs),
          std::to_string(e.unit.serial),
          std::to_string(e.unit.productCode),
          std::to_string(e.unit.firmwareCode),
          e.unit.firmwareVersion,
          e.unit.firmwareRevision,
          e.unit.dataSetName,
          e.action,
          e.outcome,
          e.cause,
          Text(e.param),
          Text(e.calib),
          Text(e.info),
          Text(e.mask),
          Text(e.beforeParam),
          e.beforeSource,
          e.beforeEntry,
          e.prdPath,
          Text(e.prdFile),
          e.host,
          e.user,
          Text(e.beforeCalib)};
}

// Queues the entry's insert in the pipeline; its result is read with the batch's.
bool QueueOne(PGconn* server, const Entry& entry) {
  const std::vector<std::string> values = ValuesOf(entry);
  const char* pointers[ENTRY_COLUMN_COUNT];
  int lengths[ENTRY_COLUMN_COUNT];
  int formats[ENTRY_COLUMN_COUNT];
  for (int i = 0; i < ENTRY_COLUMN_COUNT; ++i) {
    // The areas travel as binary parameters; an empty one is NULL.
    const bool binary = ENTRY_COLUMNS[i].kind == ColumnKind::Bytes;
    const bool null = binary && values[i].empty();
    pointers[i] = null ? nullptr : values[i].data();
    lengths[i] = static_cast<int>(values[i].size());
    formats[i] = binary ? 1 : 0;
  }
  return PQsendQueryPrepared(server, "push", ENTRY_COLUMN_COUNT, pointers, lengths, formats, 0) ==
         1;
}

// Every result of the pipeline up to its sync point; false when any statement failed.
bool DrainPipeline(PGconn* server, std::string* error) {
  bool ok = true;
  for (;;) {
    Result result(PQgetResult(server), PQclear);
    if (result == nullptr) continue;  // the end of one statement's results
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_PIPELINE_SYNC) return ok;
    if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED) {
      if (ok) *error = PQerrorMessage(server);
      ok = false;
    }
    if (PQstatus(server) == CONNECTION_BAD) {
      if (ok) *error = PQerrorMessage(server);
      return false;
    }
  }
}

// The batch's inserts go out in one pipeline (no round trip per entry), inside one transaction.
bool InsertBatch(PGconn* server, const std::vector<Entry>& batch, std::string* error) {
  if (PQenterPipelineMode(server) != 1) {
    *error = PQerrorMessage(server);
    return false;
  }
  bool queued = true;
  for (std::size_t i = 0; queued && i < batch.size(); ++i) queued = QueueOne(server, batch[i]);
  if (!queued) *error = PQerrorMessage(server);
  const bool synced = PQpipelineSync(server) == 1;
  const bool ok = synced && DrainPipeline(server, error) && queued;
  PQexitPipelineMode(server);
  return ok;
}

// The newest sequence number on the server, or -1.
long long LastSequence(PGconn* server) {
  Result result(PQexec(server, "SELECT COALESCE(MAX(seq), 0) FROM history_entries"), PQclear);
  return PQresultStatus(result.get()) == PGRES_TUPLES_OK
             ? std::atoll(PQgetvalue(result.get(), 0, 0))
             : -1;
}

// One batch in one server transaction; the local marks follow only its commit. Should the
// marks be lost after the commit, the next push sends the batch again and the server passes
// over every id it holds: nothing is doubled.
bool PushBatch(PGconn* server, Store& local, const std::vector<Entry>& batch, std::string* error) {
  if (!Exec(server, "BEGIN", error)) return false;
  // Under the lock no other machine adds entries, so the sequence numbers between `before` and
  // `after` are this batch's own.
  bool ok = Exec(server, "SELECT pg_advisory_xact_lock(7130421)", error);
  const long long before = ok ? LastSequence(server) : -1;
  ok = ok && before >= 0 && InsertBatch(server, batch, error);
  const long long after = ok ? LastSequence(server) : -1;
  std::string ignored;
  if (!ok || after < 0 || !Exec(server, "COMMIT", error)) {
    if (error->empty()) *error = PQerrorMessage(server);
    Exec(server, "ROLLBACK", &ignored);
    return false;
  }
  std::vector<std::string> ids;
  ids.reserve(batch.size());
  for (const Entry& e : batch) ids.push_back(e.id);
  if (!local.MarkPushed(ids)) {
    *error = "the local history cannot be written: " + local.Error();
    return false;
  }
  // Pulled up to the server's newest before this batch: nothing to pull back of our own.
  if (local.PulledUpTo() == before) local.SetPulledUpTo(after);
  return true;
}

Bytes BlobAt(const PGresult* rows, int row, int column) {
  if (PQgetisnull(rows, row, column)) return {};
  std::size_t size = 0;
  unsigned char* bytes =
      PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(rows, row, column)), &size);
  Bytes blob(bytes, bytes + size);
  PQfreemem(bytes);
  return blob;
}

Entry EntryAt(const PGresult* rows, int row) {
  auto text = [&](int column) { return std::string(PQgetvalue(rows, row, column)); };
  auto number = [&](int column) { return std::atoll(PQgetvalue(rows, row, column)); };
  Entry e;
  e.id = text(1);
  e.timeMs = number(2);
  e.unit.serial = static_cast<std::int32_t>(number(3));
  e.unit.productCode = static_cast<int>(number(4));
  e.unit.firmwareCode = static_cast<int>(number(5));
  e.unit.firmwareVersion = text(6);
  e.unit.firmwareRevision = text(7);
  e.unit.dataSetName = text(8);
  e.action = text(9);
  e.outcome = text(10);
  e.cause = text(11);
  e.param = BlobAt(rows, row, 12);
  e.calib = BlobAt(rows, row, 13);
  e.info = BlobAt(rows, row, 14);
  e.mask = BlobAt(rows, row, 15);
  e.beforeParam = BlobAt(rows, row, 16);
  e.beforeSource = text(17);
  e.beforeEntry = text(18);
  e.prdPath = text(19);
  e.prdFile = BlobAt(rows, row, 20);
  e.host = text(21);
  e.user = text(22);
  e.beforeCalib = BlobAt(rows, row, 23);
  return e;
}

// The team's entries after the last one pulled, in the order the server received them; our own
// come back too and are passed over by their ids.
bool Pull(PGconn* server, Store& local, SyncResult* sync) {
  for (;;) {
    const std::string after = std::to_string(local.PulledUpTo());
    const std::string limit = std::to_string(kPullBatch);
    const char* values[] = {after.c_str(), limit.c_str()};
    const std::string sql = "SELECT seq, " + ColumnNames() +
                            " FROM history_entries WHERE seq > $1 ORDER BY seq LIMIT $2";
    Result rows(PQexecParams(server, sql.c_str(), 2, nullptr, values, nullptr, nullptr, 0),
                PQclear);
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK) {
      sync->error = PQerrorMessage(server);
      return false;
    }
    const int count = PQntuples(rows.get());
    if (count == 0) return true;
    std::vector<Entry> entries;
    entries.reserve(count);
    for (int row = 0; row < count; ++row) entries.push_back(EntryAt(rows.get(), row));
    if (!local.InsertAll(entries, true) ||
        !local.SetPulledUpTo(std::atoll(PQgetvalue(rows.get(), count - 1, 0)))) {
      sync->error = "the local history cannot be written: " + local.Error();
      return false;
    }
    sync->pulled += count;
  }
}

}  // namespace

SyncResult SyncWithServer(Store& local, const std::string& conninfo, int batch,
                          BatchHook afterBatch) {
  SyncResult sync;
  Connection server(PQconnectdb(conninfo.c_str()), PQfinish);
  if (PQstatus(server.get()) != CONNECTION_OK) {
    sync.error = PQerrorMessage(server.get());
    return sync;
  }
  // The server's notices ("already exists, skipping") are nothing the operator should see.
  PQsetNoticeProcessor(
      server.get(), [](void*, const char*) {}, nullptr);
  if (!MigrateServer(server.get(), &sync.error)) return sync;
  const std::string insert = "INSERT INTO history_entries (" + ColumnNames() + ") VALUES (" +
                             Placeholders('$') + ") ON CONFLICT (id) DO NOTHING";
  Result prepared(PQprepare(server.get(), "push", insert.c_str(), ENTRY_COLUMN_COUNT, nullptr),
                  PQclear);
  if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
    sync.error = PQerrorMessage(server.get());
    return sync;
  }
  for (;;) {
    const std::vector<Entry> entries = local.Unpushed(batch);
    if (entries.empty()) break;
    if (!PushBatch(server.get(), local, entries, &sync.error)) return sync;
    sync.pushed += static_cast<int>(entries.size());
    if (afterBatch != nullptr) afterBatch(sync.pushed);
  }
  sync.done = Pull(server.get(), local, &sync);
  return sync;
}

}  // namespace history
