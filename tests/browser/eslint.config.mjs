// The rules that the report page's script is held to: ESLint's recommended
// ones, in a browser script that stands alone (no module, no import), plus
// strictness about what is easy to get wrong by hand.
import js from "@eslint/js";

// What the page's script may use of the browser; anything else is a typo.
const browser = Object.fromEntries(["document", "window", "requestAnimationFrame", "setTimeout",
  "clearTimeout", "Intl", "Int32Array", "Event"].map((name) => [name, "readonly"]));

export default [
  js.configs.recommended,
  {
    files: ["**/*.js"],
    languageOptions: { ecmaVersion: 2020, sourceType: "script", globals: browser },
    rules: {
      eqeqeq: "error",
      "no-implicit-globals": "error",
      "no-shadow": "error",
      "no-unused-vars": ["error", { args: "none" }],
      strict: ["error", "function"],
    },
  },
  {
    files: ["**/*.mjs"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module",
      // The tests' functions that run in the page see the browser's names.
      globals: { ...browser, process: "readonly", console: "readonly", getComputedStyle: "readonly",
        location: "readonly", performance: "readonly", URL: "readonly" } },
  },
];
