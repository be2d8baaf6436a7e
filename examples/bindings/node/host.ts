// A typed host (tsc --strict): the package's declarations describe every call it makes.
import {Host, Sdk, Result, FEATURE_PERSISTENCE} from 'experimentation';

class TypedHost extends Host {
  lines: string[] = [];
  override log(line: string): void { this.lines.push(line); }
  override getFeatureFlags(): number { return FEATURE_PERSISTENCE; }
  override getDatabaseDirectory(): string { return ''; }
}

const host = new TypedHost();
const sdk = new Sdk(host);
const result: Result = sdk.handleResponse('{"SM_ID":"t","SM_Version":1,"SM_Type":0,"AG":{},"EventActionMap":{}}');
const valid: boolean = sdk.isValidInSession(new Uint8Array([0x74]));
const description: string = sdk.describe('t');
sdk.close();
console.log(result === Result.SUCCESS, valid, description.length > 0, host.lines.length);
