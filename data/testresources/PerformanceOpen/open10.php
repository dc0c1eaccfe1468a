<?php
// File 10 opened in one go with the others.
class Opened10
{
    public function name()
    {
        return "opened 10";
    }
}
