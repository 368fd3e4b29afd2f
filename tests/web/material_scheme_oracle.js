// Independent reference for the theme's colour scheme: prints, as JSON, the
// light tonal-spot roles (standard contrast) that @material/material-color-utilities
// computes for each seed given on the command line (ARGB hex, e.g. ff012a52).
'use strict';

const mcu = require('@material/material-color-utilities');

const ROLES = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground', 'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow',
  'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
  'inverseSurface', 'inverseOnSurface', 'outline', 'outlineVariant', 'shadow', 'scrim', 'surfaceTint',
];

const hex = (argb) => (argb >>> 0).toString(16).padStart(8, '0');

const out = process.argv.slice(2).map((text) => {
  const seed = parseInt(text, 16) >>> 0;
  const source = mcu.Hct.fromInt(seed);
  const scheme = new mcu.SchemeTonalSpot(source, false, 0.0);
  const roles = {};
  for (const role of ROLES) {
    const value = scheme[role];
    if (typeof value !== 'number') throw new Error(`role ${role} missing from the reference`);
    roles[role] = hex(value);
  }
  return { seed: hex(seed), hue: source.hue, chroma: source.chroma, tone: source.tone, roles };
});
process.stdout.write(JSON.stringify(out));
