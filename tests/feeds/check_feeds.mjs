// Checks feeds with others' tools: each line of a JSON Lines feed against
// docs/feed.schema.json (ajv), and a SARIF log with Microsoft's SARIF
// multitool, which must report no error and no warning beyond those the
// README names.
//
//   node tests/feeds/check_feeds.mjs jsonl FEED.jsonl...
//   node tests/feeds/check_feeds.mjs sarif LOG.sarif...
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

// The warnings a log of ours gives by its nature; the README says why.
const ACCEPTED = new Set(['SARIF2001', 'SARIF2005', 'SARIF2017']);

function checkFeeds(files) {
  const Ajv2020 = require('ajv/dist/2020').default;
  const ajv = new Ajv2020({ strict: true });
  const validate = ajv.compile(JSON.parse(readFileSync(join(here, '../../docs/feed.schema.json'), 'utf8')));
  let failures = 0;
  for (const file of files) {
    const lines = readFileSync(file, 'utf8').split('\n');
    if (lines.pop() !== '') { console.error(`${file}: the last line has no line end`); ++failures; }
    lines.forEach((line, i) => {
      const object = JSON.parse(line);
      const kind = i === 0 ? 'run' : i === lines.length - 1 ? 'summary' : 'position';
      if (!(kind in object)) { console.error(`${file}:${i + 1}: expected a ${kind} line`); ++failures; }
      if (!validate(object)) {
        console.error(`${file}:${i + 1}: ${ajv.errorsText(validate.errors)}`);
        ++failures;
      }
    });
    console.log(`${file}: ${lines.length} lines valid against docs/feed.schema.json`);
  }
  return failures;
}

function checkSarif(files) {
  const tool = require.resolve('@microsoft/sarif-multitool/bin.js');
  let failures = 0;
  for (const file of files) {
    const run = spawnSync(process.execPath, [tool, 'validate', file], { encoding: 'utf8' });
    const output = `${run.stdout}${run.stderr}`;
    const codes = [...output.matchAll(/: (error|warning) (SARIF\d+|JSON\d+|[A-Z]+\d+)/g)];
    const counts = {};
    for (const [, level, code] of codes) counts[`${level} ${code}`] = (counts[`${level} ${code}`] ?? 0) + 1;
    const refused = Object.keys(counts).filter((k) => k.startsWith('error') || !ACCEPTED.has(k.split(' ')[1]));
    if (run.status !== 0 || refused.length > 0 || !/Analysis completed successfully/.test(output)) {
      console.error(output.split('\n').filter((l) => refused.some((k) => l.includes(k))).slice(0, 20).join('\n'));
      console.error(`${file}: the multitool refuses it (status ${run.status}): ${refused.join(', ') || 'see above'}`);
      ++failures;
    }
    console.log(`${file}: SARIF multitool: ${JSON.stringify(counts)}`);
  }
  return failures;
}

const [what, ...files] = process.argv.slice(2);
const failures = what === 'jsonl' ? checkFeeds(files) : what === 'sarif' ? checkSarif(files) : 1;
process.exit(failures === 0 ? 0 : 1);
