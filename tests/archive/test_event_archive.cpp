// The event archive as the reads and the record window use it, in SQLite and in PostgreSQL:
// an event stored twice is kept once, events alike in every field are kept apart, the
// searches, and archives that cannot be used named before anything is stored.
#include "ArchiveBackends.h"
#include "ArchiveBatch.h"
#include "ArchiveSchema.h"
#include "ArchiveSql.h"
#include "EventArchive.h"
#include "RecordJournal.h"
#include "RecordTable.h"
#include "TableStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

EventRecord Event(const QString &time, const QString &card, int code = 11, int channel = 1)
{
    EventRecord r;
    r.DataTime = time;
    r.CardNO = card;
    r.iStatus = QString::number(code);
    r.SStatus = QStringLiteral("In check OK");
    r.iChannel = QString::number(channel);
    r.APB = QStringLiteral("0");
    return r;
}

JournalEntry Entry(const EventRecord &record, int pointer)
{
    return {QString::number(pointer).rightJustified(7, u'0'), QStringLiteral("raw"), record};
}

QStringList Times(const QList<ArchivedRow> &rows)
{
    QStringList times;
    for (const ArchivedRow &row : rows)
        times << row.record.DataTime;
    return times;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestEventArchive : public QObject
{
    Q_OBJECT

    ArchiveBackends backends_;
    std::unique_ptr<QTemporaryDir> dir_;

    std::unique_ptr<EventArchive> open(const QString &text,
                                       EventArchive::Use use = EventArchive::Use::Write)
    {
        QString error;
        const std::optional<ArchiveAddress> address = ArchiveAddress::parse(text, error);
        if (!address)
            return nullptr;
        auto archive = std::make_unique<EventArchive>(*address);
        return archive->open(use) ? std::move(archive) : nullptr;
    }

    // An archive of two controllers: "north" (12345678) and "south" (87654321).
    std::unique_ptr<EventArchive> sampleArchive(bool postgres)
    {
        const QString address = backends_.fresh(postgres, dir_->path());
        if (address.isEmpty())
            return nullptr;
        auto archive = open(address);
        if (!archive)
            return nullptr;
        TableStore north;
        RecordTable::Recreate(north);
        RecordTable::Append(north,
                            Event(QStringLiteral("2024/01/31 23:59:59"), QStringLiteral("1234")));
        RecordTable::Append(
            north, Event(QStringLiteral("2024/02/01 00:00:00"), QStringLiteral("0001234"), 12));
        RecordTable::Append(north, Event(QStringLiteral("2024/02/15 08:00:00"), QString(), 43, 22));
        RecordTable::Append(
            north, Event(QStringLiteral("2024/02/29 23:59:59"), QStringLiteral("5678"), 22));
        RecordTable::Append(north,
                            Event(QStringLiteral("2024/03/01 00:00:00"), QStringLiteral("1234")));
        TableStore south;
        RecordTable::Recreate(south);
        RecordTable::Append(
            south, Event(QStringLiteral("2024/02/10 10:00:00"), QStringLiteral("1234"), 11, 2));
        if (!archive->store(ArchiveBatch::FromTable(QStringLiteral("12345678"),
                                                    QStringLiteral("north"), north)) ||
            !archive->store(ArchiveBatch::FromTable(QStringLiteral("87654321"),
                                                    QStringLiteral("south"), south)))
            return nullptr;
        return archive;
    }

private slots:
    void initTestCase() { backends_.start(); }
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // The journal's entries stored, the journal not cleared (the program ended first), and
    // stored again at the next run: nothing is added the second time. Two events alike in
    // every field are two entries, and stay two.
    void journalEntriesStoredTwiceAreKeptOnce_data() { ArchiveBackends::addColumn(); }
    void journalEntriesStoredTwiceAreKeptOnce()
    {
        QFETCH(bool, postgres);
        const QString address = backends_.fresh(postgres, dir_->path());
        if (address.isEmpty())
            return;
        const auto archive = open(address);
        QVERIFY(archive);
        const QString journalPath =
            RecordJournal::PathFor(dir_->path(), QStringLiteral("12345678"));
        const EventRecord twice =
            Event(QStringLiteral("2024/01/01 08:00:00"), QStringLiteral("1234"));
        {
            RecordJournal journal(journalPath);
            QVERIFY(journal.open());
            QVERIFY(journal.append(Entry(twice, 1)));
            QVERIFY(journal.append(Entry(twice, 2)));
            QVERIFY(journal.append(
                Entry(Event(QStringLiteral("2024/01/01 08:00:01"), QStringLiteral("99")), 3)));
            const auto stored = archive->store(ArchiveBatch::FromJournal(
                QStringLiteral("12345678"), QString(), journal.pending()));
            QVERIFY2(stored, qPrintable(archive->error()));
            QCOMPARE(stored->added, 3);
        }
        RecordJournal next(journalPath);
        QVERIFY(next.open());
        QCOMPARE(next.pendingCount(), 3);
        // One more event alike the first two, read at the next run.
        QVERIFY(next.append(Entry(twice, 4)));
        const auto again = archive->store(
            ArchiveBatch::FromJournal(QStringLiteral("12345678"), QString(), next.pending()));
        QVERIFY2(again, qPrintable(archive->error()));
        QCOMPARE(again->added, 1);
        QCOMPARE(again->present, 3);
        QCOMPARE(archive->eventCount(), 4);
        const auto rows = archive->query({});
        QVERIFY(rows);
        QCOMPARE(rows->first().readTime.isValid(), true);
        QVERIFY(qAbs(rows->first().readTime.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }

    // Rows of a file or of the window's table carry no identity: the same file twice, or a
    // file with events the archive has from a read, adds nothing; a file with one more event
    // alike adds that one.
    void rowsAreMatchedAgainstTheEventsAlike_data() { ArchiveBackends::addColumn(); }
    void rowsAreMatchedAgainstTheEventsAlike()
    {
        QFETCH(bool, postgres);
        const QString address = backends_.fresh(postgres, dir_->path());
        if (address.isEmpty())
            return;
        const auto archive = open(address);
        QVERIFY(archive);
        const QString serial = QStringLiteral("12345678");
        const EventRecord a = Event(QStringLiteral("2024/01/01 08:00:00"), QStringLiteral("1234"));
        const EventRecord b = Event(QStringLiteral("2024/01/01 08:00:05"), QStringLiteral("1234"));
        RecordJournal journal(RecordJournal::PathFor(dir_->path(), serial));
        QVERIFY(journal.open());
        QVERIFY(journal.append(Entry(a, 1)));
        QVERIFY(archive->store(ArchiveBatch::FromJournal(serial, QString(), journal.pending())));

        TableStore file;
        RecordTable::Recreate(file);
        RecordTable::Append(file, a);
        RecordTable::Append(file, b);
        auto stored = archive->store(ArchiveBatch::FromTable(serial, QString(), file));
        QVERIFY(stored);
        QCOMPARE(stored->added, 1);
        stored = archive->store(ArchiveBatch::FromTable(serial, QString(), file));
        QCOMPARE(stored->added, 0);
        RecordTable::Append(file, a);
        stored = archive->store(ArchiveBatch::FromTable(serial, QString(), file));
        QCOMPARE(stored->added, 1);
        QCOMPARE(archive->eventCount(), 3);
        // Another controller's events are its own.
        stored =
            archive->store(ArchiveBatch::FromTable(QStringLiteral("87654321"), QString(), file));
        QCOMPARE(stored->added, 3);
    }

    // The window's table: the rows that are journal entries go in as those entries, so that
    // a later store of the same rows (the journal cleared) adds nothing.
    void tableRowsThatAreJournalEntriesAreStoredAsThose()
    {
        const auto archive = open(dir_->filePath(QStringLiteral("a.db")));
        QVERIFY(archive);
        const QString serial = QStringLiteral("12345678");
        const EventRecord a = Event(QStringLiteral("2024/01/01 08:00:00"), QStringLiteral("1234"));
        TableStore table;
        RecordTable::Recreate(table);
        RecordTable::Append(table, a);
        RecordTable::Append(table, a);
        RecordJournal journal(RecordJournal::PathFor(dir_->path(), serial));
        QVERIFY(journal.open());
        QVERIFY(journal.append(Entry(RecordTable::RowAt(table, 1), 7)));
        const ArchiveBatch batch =
            ArchiveBatch::FromTable(serial, QString(), table, journal.pending());
        QCOMPARE(batch.events.size(), 2);
        QCOMPARE(batch.events[0].alikeOrdinal, 0);
        QCOMPARE(batch.events[0].pointer, QStringLiteral("0000007"));
        QCOMPARE(batch.events[1].alikeOrdinal, 2);
        QCOMPARE(archive->store(batch)->added, 2);
        QCOMPARE(archive->store(ArchiveBatch::FromTable(serial, QString(), table))->added, 0);
    }

    void searches_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QStringList>("times");
        const QStringList all{"2024/01/31 23:59:59", "2024/02/01 00:00:00", "2024/02/10 10:00:00",
                              "2024/02/15 08:00:00", "2024/02/29 23:59:59", "2024/03/01 00:00:00"};
        for (const bool postgres : {false, true}) {
            const auto row = [postgres](const char *name) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                    postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"),
                    QLatin1String(name))));
            };
            *row("everything") << postgres << ""
                               << ""
                               << ""
                               << ""
                               << "" << qint64(0) << all;
            *row("by serial") << postgres << "87654321"
                              << ""
                              << ""
                              << ""
                              << "" << qint64(0) << QStringList{all[2]};
            *row("by site name") << postgres << "north"
                                 << ""
                                 << ""
                                 << ""
                                 << "" << qint64(0)
                                 << QStringList{all[0], all[1], all[3], all[4], all[5]};
            *row("card, 4 and 7 digits")
                << postgres << ""
                << "1234"
                << ""
                << ""
                << "" << qint64(0) << QStringList{all[0], all[1], all[2], all[5]};
            *row("card of one controller")
                << postgres << "north"
                << "0001234"
                << ""
                << ""
                << "" << qint64(0) << QStringList{all[0], all[1], all[5]};
            *row("a month") << postgres << "north"
                            << ""
                            << "2024-02-01"
                            << "2024-02-29"
                            << "" << qint64(0) << QStringList{all[1], all[3], all[4]};
            *row("codes") << postgres << ""
                          << ""
                          << ""
                          << ""
                          << "12,40-50" << qint64(0) << QStringList{all[1], all[3]};
            *row("limit") << postgres << ""
                          << ""
                          << "2024-02-01"
                          << ""
                          << "" << qint64(2) << QStringList{all[1], all[2]};
            *row("no match") << postgres << "nowhere"
                             << ""
                             << ""
                             << ""
                             << "" << qint64(0) << QStringList();
        }
    }
    void searches()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, controller);
        QFETCH(QString, card);
        QFETCH(QString, since);
        QFETCH(QString, until);
        QFETCH(QString, codes);
        QFETCH(qint64, limit);
        QFETCH(QStringList, times);
        const auto archive = sampleArchive(postgres);
        if (postgres && !backends_.cluster())
            return;
        QVERIFY(archive);
        ArchiveQuery query;
        query.controller = controller;
        query.limit = limit;
        if (!card.isEmpty())
            query.filter.card = card;
        if (!since.isEmpty())
            query.filter.since = RecordFilter::parseMoment(since, false);
        if (!until.isEmpty())
            query.filter.until = RecordFilter::parseMoment(until, true);
        if (!codes.isEmpty())
            QVERIFY(query.filter.setCodes(codes));
        const auto rows = archive->query(query);
        QVERIFY2(rows, qPrintable(archive->error()));
        QCOMPARE(Times(*rows), times);
    }

    // An event keeps what the controller sent: the card with its leading zeros, the text with
    // its trailing blank, the controller's serial number and the site's name.
    void anEventKeepsItsFields()
    {
        const auto archive = sampleArchive(false);
        QVERIFY(archive);
        ArchiveQuery query;
        query.filter.since = RecordFilter::parseMoment(QStringLiteral("2024-02-01"), false);
        query.limit = 1;
        const auto rows = archive->query(query);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        const ArchivedRow &row = rows->first();
        QCOMPARE(row.controller, QStringLiteral("12345678"));
        QCOMPARE(row.siteName, QStringLiteral("north"));
        QCOMPARE(row.record.CardNO, QStringLiteral("0001234"));
        QCOMPARE(row.record.iStatus, QStringLiteral("12"));
        QCOMPARE(row.record.IONO, QStringLiteral("0000002"));
        QVERIFY(!row.readTime.isValid());
    }

    // A read's events stored in one batch, more than one INSERT takes, with fields that repeat
    // from one event to the next and fields that change (a card that is no number between
    // numbered ones, a read time missing now and then): every event keeps every field.
    void everyEventOfAReadKeepsItsFields_data() { ArchiveBackends::addColumn(); }
    void everyEventOfAReadKeepsItsFields()
    {
        QFETCH(bool, postgres);
        const QString address = backends_.fresh(postgres, dir_->path());
        if (address.isEmpty())
            return;
        const auto archive = open(address);
        QVERIFY(archive);
        const QDateTime read(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        QList<JournalEntry> entries;
        for (int i = 0; i < 250; ++i) {
            // A card that is no number, then card 0 (a number of 0 is easily taken for none).
            const QString card = i % 9 == 4   ? QStringLiteral("ABCD")
                                 : i % 9 == 5 ? QStringLiteral("0000")
                                              : QString::number(i / 2).rightJustified(4, u'0');
            EventRecord record = Event(QStringLiteral("2024/03/%1 %2:00:00")
                                           .arg(1 + i / 24, 2, 10, QLatin1Char('0'))
                                           .arg(i % 24, 2, 10, QLatin1Char('0')),
                                       card, (i / 3) % 2 ? 12 : 11, (i / 5) % 4 + 1);
            record.SStatus = (i / 3) % 2 ? QStringLiteral("Door open") : record.SStatus;
            record.IONO = RecordTable::RowNumberText(i + 1);
            const QString pointer = QString::number(i + 1).rightJustified(7, u'0');
            entries << JournalEntry{pointer, QStringLiteral("reply-%1").arg(i), record,
                                    QStringLiteral("opening/%1").arg(i),
                                    i % 4 == 3 ? QDateTime() : read.addSecs(i / 10)};
        }
        const auto stored = archive->store(
            ArchiveBatch::FromJournal(QStringLiteral("12345678"), QStringLiteral("door"), entries));
        QVERIFY2(stored, qPrintable(archive->error()));
        QCOMPARE(stored->added, 250);
        const auto rows = archive->query({});
        QVERIFY2(rows, qPrintable(archive->error()));
        QCOMPARE(rows->size(), 250);
        for (int i = 0; i < 250; ++i) {
            const ArchivedRow &row = rows->at(i);
            const EventRecord &want = entries[i].record;
            QCOMPARE(row.controller, QStringLiteral("12345678"));
            QCOMPARE(row.siteName, QStringLiteral("door"));
            QCOMPARE(row.record.DataTime, want.DataTime);
            QCOMPARE(row.record.CardNO, want.CardNO);
            QCOMPARE(row.record.iStatus, want.iStatus);
            QCOMPARE(row.record.SStatus, want.SStatus);
            QCOMPARE(row.record.iChannel, want.iChannel);
            QCOMPARE(row.record.APB, want.APB);
            QCOMPARE(row.record.IONO, want.IONO);
            QCOMPARE(row.readTime, entries[i].readTime);
        }
        for (const int card : {0, 5}) {
            QStringList times;
            for (const JournalEntry &entry : std::as_const(entries)) {
                if (entry.record.CardNO != QStringLiteral("ABCD") &&
                    entry.record.CardNO.toInt() == card)
                    times << entry.record.DataTime;
            }
            ArchiveQuery byCard;
            byCard.filter.card = QString::number(card);
            const auto cardRows = archive->query(byCard);
            QVERIFY2(cardRows, qPrintable(archive->error()));
            QCOMPARE(Times(*cardRows), times);
        }
        QStringList pointers;
        QStringList replies;
        {
            QSqlDatabase db = RawDatabase(address, QStringLiteral("fields"));
            QVERIFY(db.open());
            QSqlQuery select(db);
            QVERIFY(select.exec(
                QStringLiteral("SELECT record_pointer, reply FROM events ORDER BY event_time")));
            while (select.next()) {
                pointers << select.value(0).toString();
                replies << select.value(1).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fields"));
        QCOMPARE(pointers.size(), 250);
        for (int i = 0; i < 250; ++i) {
            QCOMPARE(pointers[i], entries[i].pointer);
            QCOMPARE(replies[i], entries[i].raw);
        }
    }

    void theSchemaIsCreatedOnceWithItsVersion()
    {
        const QString path = dir_->filePath(QStringLiteral("a.db"));
        QVERIFY(open(path));
        QVERIFY(open(path));
        QVERIFY(open(path, EventArchive::Use::Read));
        QCOMPARE(StoredVersion(path), ArchiveSchema::Latest);
    }

    // An archive of an earlier version, with its events, opened by this version: brought up
    // to date in place, its events found by card, also in the months the upgrade learnt, and
    // a journal's events stored twice are kept once under the upgraded key.
    void anOlderArchiveIsUpgradedAndItsEventsFoundByCard_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("searchFirst");
        for (int version = 1; version < ArchiveSchema::Latest; ++version) {
            for (const bool searchFirst : {false, true}) {
                const char *first = searchFirst ? ", searched first" : "";
                QTest::addRow("sqlite, version %d%s", version, first)
                    << false << version << searchFirst;
                QTest::addRow("postgresql, version %d%s", version, first)
                    << true << version << searchFirst;
            }
        }
    }
    void anOlderArchiveIsUpgradedAndItsEventsFoundByCard()
    {
        QFETCH(bool, postgres);
        QFETCH(int, version);
        QFETCH(bool, searchFirst);
        const QString address = backends_.fresh(postgres, dir_->path());
        if (address.isEmpty())
            return;
        RunSql(address, OldArchive(address, version));
        // A search (records query) that meets the archive first brings it up to date as well.
        const auto archive =
            open(address, searchFirst ? EventArchive::Use::Read : EventArchive::Use::Write);
        QVERIFY(archive);
        QCOMPARE(StoredVersion(address), ArchiveSchema::Latest);
        ArchiveQuery byCard;
        byCard.filter.card = QStringLiteral("42");
        auto rows = archive->query(byCard);
        QVERIFY2(rows, qPrintable(archive->error()));
        QCOMPARE(Times(*rows), QStringList({"2023/12/31 23:00:00", "2024/01/05 10:00:00"}));
        // A month new to the archive is learnt when its events are stored.
        TableStore table;
        RecordTable::Recreate(table);
        RecordTable::Append(table,
                            Event(QStringLiteral("2025/06/01 08:00:00"), QStringLiteral("42")));
        QVERIFY(
            archive->store(ArchiveBatch::FromTable(QStringLiteral("12345678"), QString(), table)));
        rows = archive->query(byCard);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 3);
        RecordJournal journal(RecordJournal::PathFor(dir_->path(), QStringLiteral("12345678")));
        QVERIFY(journal.open());
        QVERIFY(journal.append(
            Entry(Event(QStringLiteral("2025/06/02 08:00:00"), QStringLiteral("42")), 7)));
        for (int run = 0; run < 2; ++run) {
            const auto stored = archive->store(ArchiveBatch::FromJournal(
                QStringLiteral("12345678"), QString(), journal.pending()));
            QVERIFY2(stored, qPrintable(archive->error()));
            QCOMPARE(stored->added, run == 0 ? 1 : 0);
        }
        QCOMPARE(archive->eventCount(), 4);
        QCOMPARE(StoredVersion(address), ArchiveSchema::Latest);
    }

    // A workstation whose role may only read: an archive of an earlier version with the same
    // tables is searched as it is, and not changed; one to store into is refused by name.
    void anOlderArchiveIsSearchedByARoleThatMayOnlyRead()
    {
        const QString address = backends_.fresh(true, dir_->path());
        if (address.isEmpty())
            return;
        RunSql(address,
               OldArchive(address, ArchiveSchema::SearchableFrom) +
                   QStringList{QStringLiteral("DROP ROLE IF EXISTS reader"),
                               QStringLiteral("CREATE ROLE reader LOGIN PASSWORD '%1'")
                                   .arg(backends_.cluster()->password()),
                               QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO "
                                              "reader")});
        const QString reader = QString(address).replace(
            QStringLiteral("//") + PgCluster::User + QLatin1Char('@'), QStringLiteral("//reader@"));
        const auto archive = open(reader, EventArchive::Use::Read);
        QVERIFY(archive);
        ArchiveQuery byCard;
        byCard.filter.card = QStringLiteral("42");
        const auto rows = archive->query(byCard);
        QVERIFY2(rows, qPrintable(archive->error()));
        QCOMPARE(rows->size(), 2);
        EventArchive writer(Address(reader));
        QVERIFY(!writer.open(EventArchive::Use::Write));
        QVERIFY2(writer.error().contains(QStringLiteral("cannot bring the archive to version")),
                 qPrintable(writer.error()));
        QCOMPARE(StoredVersion(address), ArchiveSchema::SearchableFrom);
    }

    // Archives that cannot be used are named, and left as they were.
    void unusableArchivesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a database")
            << QByteArray("name,transport\nnorth,tcp\n") << QStringList()
            << int(EventArchive::Use::Write) << "not a database";
        QTest::newRow("damaged database")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a') << QStringList()
            << int(EventArchive::Use::Write) << "not a database";
        QTest::newRow("another program's database")
            << QByteArray() << QStringList{"CREATE TABLE customers (name TEXT)"}
            << int(EventArchive::Use::Write) << "the database of another program";
        QTest::newRow("newer archive")
            << QByteArray()
            << QStringList{"CREATE TABLE kt480_archive_schema (version INTEGER NOT NULL)",
                           "INSERT INTO kt480_archive_schema VALUES (99)"}
            << int(EventArchive::Use::Write) << "newer version of this program (archive version 99";
        QTest::newRow("nothing to search") << QByteArray() << QStringList()
                                           << int(EventArchive::Use::Read) << "not an archive yet";
    }
    void unusableArchivesAreNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, statements);
        QFETCH(int, use);
        QFETCH(QString, message);
        const QString path = dir_->filePath(QStringLiteral("a.db"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        RunSql(path, statements);
        const QByteArray before = ReadAll(path);
        EventArchive archive(Address(path));
        QVERIFY(!archive.open(EventArchive::Use(use)));
        QVERIFY2(archive.error().startsWith(path + QStringLiteral(": ")) &&
                     archive.error().contains(message),
                 qPrintable(archive.error()));
        QCOMPARE(ReadAll(path), before);
    }

    void missingArchivesAreNamedAndNotCreated()
    {
        const QString missing = dir_->filePath(QStringLiteral("a.db"));
        EventArchive forReading(Address(missing));
        QVERIFY(!forReading.open(EventArchive::Use::Read));
        QVERIFY(forReading.error().contains(QStringLiteral("there is no archive")));
        QVERIFY(!QFile::exists(missing));
        const QString nowhere = dir_->filePath(QStringLiteral("no/such/folder/a.db"));
        EventArchive inNoFolder(Address(nowhere));
        QVERIFY(!inNoFolder.open(EventArchive::Use::Write));
        QVERIFY2(inNoFolder.error().contains(QStringLiteral("does not exist")),
                 qPrintable(inNoFolder.error()));
    }

    void anotherProgramsPostgresDatabaseIsLeftAlone()
    {
        const QString address = backends_.fresh(true, dir_->path());
        if (address.isEmpty())
            return;
        {
            const auto archive = open(address);
            QVERIFY(archive);
        }
        // A database with a table of its own, next to nothing of the archive's.
        const QString other = backends_.fresh(true, dir_->path());
        const QString name = other.section(QLatin1Char('/'), -1);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(backends_.cluster()->port());
            db.setUserName(PgCluster::User);
            db.setDatabaseName(name);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE customers (name TEXT)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        EventArchive archive(Address(other));
        QVERIFY(!archive.open(EventArchive::Use::Write));
        QVERIFY2(archive.error().contains(QStringLiteral("the database of another program")),
                 qPrintable(archive.error()));
    }

    // A server that is not there, and one that goes away between the opening and the store:
    // named, and nothing is stored.
    void serverThatRefusesOrGoesAway()
    {
        const QString address = backends_.fresh(true, dir_->path());
        if (address.isEmpty())
            return;
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        EventArchive refused(Address(QStringLiteral("postgresql://%1@127.0.0.1:%2/archive")
                                         .arg(PgCluster::User)
                                         .arg(closedPort)));
        QVERIFY(!refused.open(EventArchive::Use::Write));
        QVERIFY2(refused.error().contains(QStringLiteral("no connection to the database server")),
                 qPrintable(refused.error()));

        const auto archive = open(address);
        QVERIFY(archive);
        backends_.cluster()->stop();
        TableStore table;
        RecordTable::Recreate(table);
        RecordTable::Append(table,
                            Event(QStringLiteral("2024/01/01 08:00:00"), QStringLiteral("1")));
        const auto stored =
            archive->store(ArchiveBatch::FromTable(QStringLiteral("1"), QString(), table));
        QVERIFY(backends_.cluster()->startServer());
        QVERIFY(!stored);
        QVERIFY2(archive->error().startsWith(address + QStringLiteral(": ")),
                 qPrintable(archive->error()));
        const auto reopened = open(address);
        QVERIFY(reopened);
        QCOMPARE(reopened->eventCount(), 0);
    }

    // The password comes from PGPASSWORD or ~/.pgpass, never from the address.
    void passwordFromTheEnvironmentOrPgpass()
    {
        const QString address = backends_.fresh(true, dir_->path());
        if (address.isEmpty())
            return;
        const QByteArray password = qgetenv("PGPASSWORD");
        const QByteArray home = qgetenv("HOME");
        qunsetenv("PGPASSWORD");
        qputenv("HOME", QFile::encodeName(dir_->path()));
        const auto restore = qScopeGuard([&] {
            qputenv("PGPASSWORD", password);
            qputenv("HOME", home);
        });
        {
            EventArchive archive(Address(address));
            QVERIFY(!archive.open(EventArchive::Use::Write));
            QVERIFY(archive.error().contains(QStringLiteral("cannot open the archive")));
        }
        QFile pgpass(dir_->filePath(QStringLiteral(".pgpass")));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write("127.0.0.1:*:*:" + PgCluster::User.toUtf8() + ':' + password + '\n');
        pgpass.close();
        pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(open(address));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("file") << "/var/lib/kt480/events.db"
                              << "/var/lib/kt480/events.db";
        QTest::newRow("server") << "postgresql://site@127.0.0.1:5433/events"
                                << "postgresql://site@127.0.0.1:5433/events";
        QTest::newRow("default port") << "postgresql://site@localhost/events"
                                      << "postgresql://site@localhost:5432/events";
        QTest::newRow("ipv6") << "postgresql://site@[::1]:6000/events"
                              << "postgresql://site@[::1]:6000/events";
        QTest::newRow("no user") << "postgresql://127.0.0.1/events"
                                 << "";
        QTest::newRow("no database") << "postgresql://site@127.0.0.1:5432/"
                                     << "";
        QTest::newRow("port out of range") << "postgresql://site@127.0.0.1:70000/events"
                                           << "";
        QTest::newRow("empty") << "  "
                               << "";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString error;
        const std::optional<ArchiveAddress> address = ArchiveAddress::parse(text, error);
        QCOMPARE(address.has_value(), !shown.isEmpty());
        if (address)
            QCOMPARE(address->text(), shown);
        else
            QVERIFY(!error.isEmpty());
    }

    // A password written into the address is refused without a word of it repeated.
    void aPasswordInTheAddressIsRefusedUnshown()
    {
        QString error;
        QVERIFY(!ArchiveAddress::parse(
            QStringLiteral("postgresql://site:Tr0ub4dor@127.0.0.1/events"), error));
        QVERIFY(error.contains(QStringLiteral("PGPASSWORD")));
        QVERIFY(!error.contains(QStringLiteral("Tr0ub4dor")));
        QVERIFY(
            !ArchiveAddress::parse(QStringLiteral("postgresql://site:Tr0ub4dor/events"), error));
        QVERIFY(!error.contains(QStringLiteral("Tr0ub4dor")));
    }

    // The suite runs with KT480_LOOPBACK_ONLY=1: a server elsewhere is refused before a
    // connection is tried.
    void aServerOutsideLoopbackIsRefused()
    {
        QCOMPARE(qgetenv("KT480_LOOPBACK_ONLY"), QByteArray("1"));
        EventArchive archive(Address(QStringLiteral("postgresql://site@192.168.1.101/events")));
        QVERIFY(!archive.open(EventArchive::Use::Write));
        QVERIFY2(archive.error().contains(QStringLiteral("outside 127.0.0.0/8")),
                 qPrintable(archive.error()));
    }
};

QTEST_GUILESS_MAIN(TestEventArchive)
#include "test_event_archive.moc"
