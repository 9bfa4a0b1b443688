// Every npm package the browser test locks must run on the Node.js that Debian 12 ships, since CI
// and a new user's machine install Debian's nodejs: a lock that pulls in a package needing a newer
// Node fails here, on any machine, before it fails there.
//
// Usage: node node_engines_test.mjs [package-lock.json]
// Exit status: 0 passed, 1 failed.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const kDebianNode = '18.20.4';  // nodejs in Debian 12 (bookworm)

const parse = (version) => {
  const m = /^v?(\d+)(?:\.(\d+|x|\*))?(?:\.(\d+|x|\*))?(?:[-+].*)?$/.exec(version);
  if (!m) return null;
  const part = (s) => (s === undefined || s === 'x' || s === '*' ? null : Number(s));
  return [Number(m[1]), part(m[2]), part(m[3])];
};
// Parts left out of `b` ("18", "18.2") compare equal: <=18 takes 18.20.4, >18 starts at 19.
const compare = (a, b) => {
  for (let i = 0; i < 3 && b[i] !== null; ++i) {
    if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
};

// Whether `version` meets one comparator such as ">=18", "^18.17.0", "~20.1", "18.x" or "*".
// Anything else throws: a range this cannot read is a failure, never a pass.
const meets = (version, comparator) => {
  if (comparator === '*' || comparator === '' || comparator === 'x') return true;
  const m = /^(>=|<=|>|<|=|\^|~)?\s*(.+)$/.exec(comparator);
  const want = m && parse(m[2]);
  if (!want) throw new Error(`cannot read the version range "${comparator}"`);
  const c = compare(version, want);
  const full = compare(version, want.map((p) => p ?? 0));
  switch (m[1]) {
    case '>=': return full >= 0;
    case '<=': return c <= 0;
    case '>': return c > 0;
    case '<': return full < 0;
    case '^': return full >= 0 && version[0] === want[0];
    case '~': return full >= 0 && version[0] === want[0] &&
      (want[1] === null || version[1] === want[1]);
    default:  // "=" or bare: every given part must match
      return want.every((p, i) => p === null || p === version[i]);
  }
};

export function satisfies(versionText, range) {
  const version = parse(versionText);
  return range.split('||').some((alternative) => {
    const text = alternative.trim().replace(/(>=|<=|>|<|=|\^|~)\s+/g, '$1');
    if (/^\S+\s+-\s+\S+$/.test(text)) {
      const [low, high] = text.split(/\s+-\s+/);
      return meets(version, `>=${low}`) && meets(version, `<=${high}`);
    }
    return text.split(/\s+/).every((comparator) => meets(version, comparator));
  });
}

const here = dirname(fileURLToPath(import.meta.url));
const lockPath = process.argv[2] ?? join(here, 'package-lock.json');
const lock = JSON.parse(readFileSync(lockPath, 'utf8'));
const failures = [];
for (const [path, entry] of Object.entries(lock.packages ?? {})) {
  const range = entry.engines?.node;
  if (range === undefined) continue;
  const name = path === '' ? `${lock.name} (the browser test itself)` : path.replace(/^.*node_modules\//, '');
  try {
    if (!satisfies(kDebianNode, range)) {
      failures.push(`${name} ${entry.version ?? ''} needs Node.js ${range}; Debian 12 has ${kDebianNode}`);
    }
  } catch (error) {
    failures.push(`${name}: ${error.message}`);
  }
}
if (Object.keys(lock.packages ?? {}).length < 2) failures.push(`${lockPath} locks no packages`);

if (failures.length > 0) {
  for (const failure of failures) console.error(`FAILED: ${failure}`);
  process.exit(1);
}
console.log(`PASSED: every locked package runs on Node.js ${kDebianNode}`);
