#pragma once
// A saved document with one key removed at a time: every key of every archived class (once
// per class) and of every kind of record (once per place in the document, e.g.
// "inclusions/volumes"), and every root entry. Python's plistlib edits the archive, so the
// variants share no code with the application's reader.

#include "AppTestSupport.h"

#include "platform/Document.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <string>
#include <utility>

namespace quorvel::test {

struct KeyRemoval
{
    QString file;   // the document without the key
    QString owner;  // the archived class, or the record's place in the document
    QString key;
    bool inRecord;  // a key of a record (a dictionary), not of an archived class
};

inline QList<KeyRemoval> filesWithOneKeyRemoved(const QString& document, const QString& folder)
{
    static const char* const script = R"(
import copy, os, plistlib, sys
source, folder = sys.argv[1], sys.argv[2]
extension = os.path.splitext(source)[1]
with open(source, 'rb') as f:
    archive = plistlib.load(f)
objects = archive['$objects']
platform = {'NSString', 'NSMutableString', 'NSData', 'NSMutableData', 'NSColor', 'NSDecimalNumber'}
def class_of(o):
    return objects[o['$class'].data]['$classname'] if isinstance(o, dict) and '$class' in o else None
removals, seen, done = [], set(), set()
def removal(owner, key, in_record, edit):
    if (owner, key) not in done:
        done.add((owner, key))
        removals.append((owner, key, in_record, edit))
def visit(uid, place):
    if uid in seen:
        return
    seen.add(uid)
    o = objects[uid]
    c = class_of(o)
    if c in ('NSArray', 'NSMutableArray'):
        for r in o['NS.objects']:
            visit(r.data, place)
    elif c in ('NSDictionary', 'NSMutableDictionary'):
        for j, (k, v) in enumerate(zip(o['NS.keys'], o['NS.objects'])):
            key = objects[k.data]
            def edit(a, uid=uid, j=j):
                d = a['$objects'][uid]
                del d['NS.keys'][j]
                del d['NS.objects'][j]
            removal(place, key, True, edit)
            visit(v.data, place + '/' + key)
    elif c is not None and c not in platform:
        for key, v in o.items():
            if key.startswith('$') and not key.startswith('$$'):
                continue
            def edit(a, uid=uid, key=key):
                del a['$objects'][uid][key]
            removal(c, key, False, edit)
            if isinstance(v, plistlib.UID):
                visit(v.data, c + '.' + key)
for key, v in archive['$top'].items():
    def edit(a, key=key):
        del a['$top'][key]
    removal('', key, False, edit)
    if isinstance(v, plistlib.UID):
        visit(v.data, key)
for n, (owner, key, in_record, edit) in enumerate(removals):
    variant = copy.deepcopy(archive)
    edit(variant)
    path = os.path.join(folder, 'without%d%s' % (n, extension))
    with open(path, 'wb') as f:
        plistlib.dump(variant, f, fmt=plistlib.FMT_BINARY)
    print('%s\t%s\t%s\t%d' % (path, owner, key, in_record))
)";
    QProcess python;
    python.start("python3", {"-c", script, document, folder});
    python.waitForFinished(300000);
    QList<KeyRemoval> removals;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() == 4)
            removals.append({fields[0], fields[1], fields[2], fields[3] == "1"});
    }
    return removals;
}

// How two saved documents differ, but for one key (of the class, or of the records of the
// place): empty when alike. Each archive is unfolded into a tree from its roots, objects met
// again standing for the order in which they were first met.
inline QString differenceButForKey(const QString& first, const QString& second, const QString& owner,
                                   const QString& key)
{
    static const char* const script = R"(
import plistlib, sys
def tree(path, owner, key):
    with open(path, 'rb') as f:
        archive = plistlib.load(f)
    objects = archive['$objects']
    met = {}
    def value(v, place):
        if isinstance(v, plistlib.UID):
            return None if v.data == 0 else node(v.data, place)
        return v
    def node(uid, place):
        o = objects[uid]
        if not (isinstance(o, dict) and '$class' in o):
            return o
        if uid in met:
            return ('met', met[uid])
        met[uid] = len(met)
        c = objects[o['$class'].data]['$classname']
        if c in ('NSArray', 'NSMutableArray'):
            return [value(r, place) for r in o['NS.objects']]
        if c in ('NSDictionary', 'NSMutableDictionary'):
            items = {objects[k.data]: v for k, v in zip(o['NS.keys'], o['NS.objects'])}
            return {k: value(v, place + '/' + k) for k, v in sorted(items.items()) if (place, k) != (owner, key)}
        return (c, {k: value(v, c + '.' + k) for k, v in sorted(o.items())
                    if k != '$class' and (c, k) != (owner, key)})
    return {k: value(v, k) for k, v in sorted(archive['$top'].items()) if ('', k) != (owner, key)}
a = tree(sys.argv[1], sys.argv[3], sys.argv[4])
b = tree(sys.argv[2], sys.argv[3], sys.argv[4])
print('' if a == b else 'the documents differ in more than the key')
)";
    QProcess python;
    python.start("python3", {"-c", script, first, second, owner, key});
    python.waitForFinished(120000);
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

struct RemovalRun
{
    int removals = 0;
    int refused = 0;
    std::string findings;  // what went wrong, empty when every removal was answered as it should
};

// Reads every variant of the saved document into a new document of the type: a removal must
// be refused with the key named (and the class, for a key of a class), or be one of the keys
// documented as optional, (place or class, key) with "*" for every key of a place; a variant
// that opens saves again as the saved document does, but for that key.
inline RemovalRun runKeyRemovals(AppFixture& fixture, const QString& type, const QString& saved,
                                 const QList<std::pair<QString, QString>>& optional)
{
    const QString folder = fixture.path("removals");
    QDir().mkpath(folder);
    const auto savedAgain = [&](const QString& file, const QString& copy) {
        const std::unique_ptr<Document> document = fixture.controller->makeUntitledDocumentOfType(type);
        return document->readFromFile(file, nullptr) && document->writeToFile(copy, nullptr);
    };
    const QString original = folder + "/saved again";
    RemovalRun run;
    if (!savedAgain(saved, original)) {
        run.findings = "the saved document does not open and save again";
        return run;
    }
    for (const KeyRemoval& removal : filesWithOneKeyRemoved(saved, folder)) {
        ++run.removals;
        const QString what = removal.owner + " \"" + removal.key + "\"";
        const std::unique_ptr<Document> document = fixture.controller->makeUntitledDocumentOfType(type);
        QString error;
        if (document->readFromFile(removal.file, &error)) {
            if (!optional.contains({removal.owner, removal.key}) && !optional.contains({removal.owner, "*"}))
                run.findings += (what + " opens without it; ").toStdString();
            const QString copy = removal.file + " saved again";
            if (!document->writeToFile(copy, &error))
                run.findings += (what + " opens and does not save again: " + error + "; ").toStdString();
            else if (const QString difference = differenceButForKey(original, copy, removal.owner, removal.key);
                     !difference.isEmpty())
                run.findings += (what + ": " + difference + "; ").toStdString();
            continue;
        }
        ++run.refused;
        if (!error.contains("\"" + removal.key + "\"") || (!removal.inRecord && !error.contains(removal.owner)))
            run.findings += (what + " is refused with \"" + error + "\"; ").toStdString();
    }
    return run;
}

}  // namespace quorvel::test
